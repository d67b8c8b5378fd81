#include "search/codeindex.h"

#include "core/error.h"
#include "db/codedatabase.h"
#include "db/readerconnection.h"
#include "db/rowreader.h"
#include "core/textfold.h"
#include "search/codelists.h"
#include "search/likematch.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <future>

namespace {

const QString icd10Rows =
    QStringLiteral("SELECT ICD10_NO, ICD10_CNAME, ICD10_ENAME, ICD10_FLAG FROM ICD10 ORDER BY ICD10_NO");
const QString icd9Rows = QStringLiteral("SELECT ICD9_NO, ICD9_NAME, ICD9_NAME2 FROM ICD9");
const QString mappingRows = QStringLiteral("SELECT ICD9_NO, ICD10_NO FROM CM ORDER BY ICD9_NO");
// The rows of a table and the text bytes of each column.
QString sizeOf(const char *table, std::initializer_list<const char *> columns)
{
    QString sums;
    for (const char *column : columns)
        sums += QStringLiteral(", SUM(IFNULL(LENGTH(CAST(%1 AS BLOB)), 0))").arg(QLatin1String(column));
    return QStringLiteral("SELECT COUNT(*)%1 FROM %2").arg(sums, QLatin1String(table));
}

const QString icd10Size = sizeOf("ICD10", {"ICD10_NO", "ICD10_CNAME", "ICD10_ENAME", "ICD10_FLAG"});
const QString icd9Size = sizeOf("ICD9", {"ICD9_NO", "ICD9_NAME", "ICD9_NAME2"});
const QString mappingSize = sizeOf("CM", {"ICD9_NO", "ICD10_NO"});

enum Icd10Column { codeColumn, chineseColumn, englishColumn, flagColumn };

unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// The engine's NOCASE collation: ASCII letters folded, then bytes, then
// length.
int compareNoCase(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const auto *x = reinterpret_cast<const unsigned char *>(a.data());
    const auto *y = reinterpret_cast<const unsigned char *>(b.data());
    for (qsizetype i = 0; i < n; ++i) {
        if (x[i] == 0 || lower(x[i]) != lower(y[i]))
            return int(lower(x[i])) - int(lower(y[i]));
    }
    return int(a.size() - b.size());
}

// Compares the start of a as long as b with b: 0 when a begins with b.
int comparePrefix(QByteArrayView a, QByteArrayView b)
{
    if (a.size() >= b.size())
        return compareNoCase(a.first(b.size()), b);
    const int r = compareNoCase(a, b.first(a.size()));
    return r != 0 ? r : -1;
}

// A code as NOCASE compares it: ASCII letters lowered, up to a NUL.
QByteArray loweredCode(QByteArrayView code)
{
    const qsizetype nul = code.indexOf('\0');
    QByteArray lowered = (nul < 0 ? code : code.first(nul)).toByteArray();
    for (char &c : lowered)
        c = char(lower((unsigned char)c));
    return lowered;
}

// Compares the ends of two texts: their bytes from the last one back, ASCII
// letters lowered, a text that runs out first coming first.
int compareEnds(QByteArrayView a, QByteArrayView b)
{
    qsizetype i = a.size(), j = b.size();
    while (i > 0 && j > 0) {
        const unsigned char x = lower((unsigned char)a[--i]);
        const unsigned char y = lower((unsigned char)b[--j]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return int(i > 0) - int(j > 0);
}

// Compares the end of text as long as suffix with suffix: 0 when text ends
// with it, in the order of compareEnds.
int compareEnding(QByteArrayView text, QByteArrayView suffix)
{
    if (text.size() >= suffix.size())
        return compareEnds(text.last(suffix.size()), suffix);
    const int r = compareEnds(text, suffix.last(text.size()));
    return r != 0 ? r : -1;
}

// The rows in the order of their texts in a column read from the end.
template <typename Text>
std::vector<quint32> endingOrder(qsizetype rows, Text text)
{
    std::vector<quint32> order(std::size_t(rows), 0);
    for (qsizetype row = 0; row < rows; ++row)
        order[std::size_t(row)] = quint32(row);
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return compareEnds(text(a), text(b)) < 0; });
    return order;
}

constexpr std::size_t maxFlagValues = 16;

bool isWellFormed(QByteArrayView text)
{
    return !text.contains('\0') && text.isValidUtf8();
}

void setBits(RowBits &bits, qsizetype from, qsizetype to)
{
    for (qsizetype row = from; row < to;) {
        if ((row & 63) == 0 && to - row >= 64) {
            bits[std::size_t(row >> 6)] = ~quint64(0);
            row += 64;
        } else {
            bits[std::size_t(row >> 6)] |= quint64(1) << (row & 63);
            ++row;
        }
    }
}

bool hasBit(const RowBits &bits, qsizetype row)
{
    return (bits[std::size_t(row >> 6)] >> (row & 63)) & 1;
}

RowBits emptyBits(qsizetype rows)
{
    return RowBits(std::size_t((rows + 63) / 64), 0);
}

} // namespace

// Texts of a table, column by column, row by row: each cell's bytes
// followed by a NUL, as the engine hands text to LIKE. A column's texts lie
// together, so that a search that reads one column reads no other.
struct CodeIndex::Texts {
    explicit Texts(int columns)
        : columns(columns)
        , cells(std::size_t(columns))
    {
    }

    struct Column {
        std::string bytes;
        std::vector<quint32> starts{0}; // one a row, and the end
    };

    int columns;
    std::vector<Column> cells;
    std::vector<bool> nulls;     // row by row, column by column
    std::vector<bool> malformed; // rows with a cell that is not plain UTF-8

    qsizetype rows() const { return qsizetype(malformed.size()); }
    QByteArrayView cell(qsizetype row, int column) const
    {
        const Column &texts = cells[std::size_t(column)];
        const quint32 start = texts.starts[std::size_t(row)];
        return QByteArrayView(texts.bytes.data() + start, qsizetype(texts.starts[std::size_t(row) + 1] - start - 1));
    }
    bool isNull(qsizetype row, int column) const { return nulls[std::size_t(row) * std::size_t(columns) + std::size_t(column)]; }

    // Reads every row of a statement; the names of the given columns are
    // folded where they hold compatibility ideographs.
    void read(sqlite3 *db, const QString &statement, std::initializer_list<int> names, const QString &size)
    {
        // Room for every cell at once: memory grown step by step is copied
        // and touched again at every step.
        RowReader measure(db, size, {});
        if (measure.next()) {
            const qsizetype rows = measure.text(0).toLongLong();
            for (int column = 0; column < columns; ++column) {
                cells[std::size_t(column)].bytes.reserve(std::size_t(measure.text(column + 1).toLongLong() + rows));
                cells[std::size_t(column)].starts.reserve(std::size_t(rows + 1));
            }
            nulls.reserve(std::size_t(rows * columns));
            malformed.reserve(std::size_t(rows));
        }
        measure.finish();
        RowReader reader(db, statement, {});
        while (reader.next()) {
            bool wellFormed = true;
            for (int column = 0; column < columns; ++column) {
                QByteArrayView text = reader.text(column);
                QByteArray folded;
                if (std::find(names.begin(), names.end(), column) != names.end()
                    && icd::HoldsCompatibilityIdeographs(text)) {
                    folded = icd::FoldUtf8(text);
                    text = folded;
                }
                wellFormed = wellFormed && isWellFormed(text);
                Column &texts = cells[std::size_t(column)];
                texts.bytes.append(text.data(), std::size_t(text.size()));
                texts.bytes.push_back('\0');
                texts.starts.push_back(quint32(texts.bytes.size()));
                nulls.push_back(reader.isNull(column));
            }
            malformed.push_back(!wellFormed);
        }
    }

    std::size_t memoryUse() const
    {
        std::size_t bytes = (nulls.capacity() + malformed.capacity()) / 8;
        for (const Column &texts : cells)
            bytes += texts.bytes.capacity() + texts.starts.capacity() * sizeof(quint32);
        return bytes;
    }
};

// Which rows hold each three-byte run of a name's text that starts on a
// character: a Chinese character is one such run, English text gives one
// at every letter. Runs are kept lower-cased in ASCII and hashed into
// buckets; a bucket's rows are a list of varint gaps.
struct CodeIndex::Postings {
    static constexpr int bucketBits = 16;
    static constexpr quint32 buckets = 1u << bucketBits;

    std::vector<quint32> counts = std::vector<quint32>(buckets, 0);
    std::vector<quint32> keys = std::vector<quint32>(buckets, 0); // the run of a bucket that holds one run only
    std::vector<bool> shared = std::vector<bool>(buckets, false); // buckets that hold more than one run
    std::vector<quint32> starts = std::vector<quint32>(buckets + 1, 0);
    std::vector<unsigned char> gaps;

    template <typename Each>
    static void forEachRun(QByteArrayView text, Each each)
    {
        const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
        for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
            if ((bytes[i] & 0xC0) == 0x80)
                continue; // inside a character
            const quint32 key = lower(bytes[i]) | quint32(lower(bytes[i + 1])) << 8 | quint32(lower(bytes[i + 2])) << 16;
            each((key * 2654435761u) >> (32 - bucketBits), key);
        }
    }

    static int gapSize(quint32 gap) { return gap < 0x80 ? 1 : gap < 0x4000 ? 2 : gap < 0x200000 ? 3 : 4; }

    void build(const Texts &table, int column)
    {
        std::vector<quint32> last(buckets, 0); // row + 1 of the last row listed
        std::vector<quint32> sizes(buckets, 0);
        const qsizetype rows = table.rows();
        for (qsizetype row = 0; row < rows; ++row) {
            forEachRun(table.cell(row, column), [&](quint32 bucket, quint32 key) {
                if (counts[bucket] == 0)
                    keys[bucket] = key;
                else if (keys[bucket] != key)
                    shared[bucket] = true;
                if (last[bucket] == quint32(row + 1))
                    return;
                sizes[bucket] += quint32(gapSize(quint32(row + 1) - last[bucket]));
                last[bucket] = quint32(row + 1);
                ++counts[bucket];
            });
        }
        for (quint32 b = 0; b < buckets; ++b)
            starts[b + 1] = starts[b] + sizes[b];
        gaps.resize(starts[buckets]);
        std::vector<quint32> at(starts.begin(), starts.end() - 1);
        std::fill(last.begin(), last.end(), 0);
        for (qsizetype row = 0; row < rows; ++row) {
            forEachRun(table.cell(row, column), [&](quint32 bucket, quint32) {
                if (last[bucket] == quint32(row + 1))
                    return;
                quint32 gap = quint32(row + 1) - last[bucket];
                last[bucket] = quint32(row + 1);
                while (gap >= 0x80) {
                    gaps[at[bucket]++] = (unsigned char)(gap | 0x80);
                    gap >>= 7;
                }
                gaps[at[bucket]++] = (unsigned char)gap;
            });
        }
    }

    // Sets the rows of a bucket.
    void addRows(quint32 bucket, RowBits &bits) const
    {
        quint32 row = 0; // + 1
        for (quint32 i = starts[bucket]; i < starts[bucket + 1];) {
            quint32 gap = 0;
            for (int shift = 0;; shift += 7) {
                const unsigned char byte = gaps[i++];
                gap |= quint32(byte & 0x7F) << shift;
                if (byte < 0x80)
                    break;
            }
            row += gap;
            bits[(row - 1) >> 6] |= quint64(1) << ((row - 1) & 63);
        }
    }

    // The bucket with the fewest rows among the runs a pattern's plain
    // pieces must contain; none when no piece is three bytes long.
    std::optional<quint32> rarestBucket(const QByteArray &pattern) const
    {
        std::optional<quint32> best;
        for (const QByteArray &piece : pattern.split('%')) {
            for (const QByteArray &plain : piece.split('_')) {
                forEachRun(plain, [&](quint32 bucket, quint32) {
                    if (!best || counts[bucket] < counts[*best])
                        best = bucket;
                });
            }
        }
        return best;
    }

    // True when the rows of the bucket are exactly those whose text holds
    // the pattern's one run: "%" + one run + "%".
    bool listsExactly(const QByteArray &pattern, quint32 bucket) const
    {
        if (shared[bucket] || pattern.size() != 5 || !pattern.startsWith('%') || !pattern.endsWith('%'))
            return false;
        const QByteArray run = pattern.mid(1, 3);
        if (run.contains('%') || run.contains('_') || !run.isValidUtf8())
            return false;
        int runs = 0;
        bool same = false;
        forEachRun(run, [&](quint32 b, quint32 key) {
            ++runs;
            same = b == bucket && (counts[b] == 0 || keys[b] == key);
        });
        return runs == 1 && same;
    }

    std::size_t memoryUse() const
    {
        return (counts.capacity() + starts.capacity() + keys.capacity()) * sizeof(quint32) + gaps.capacity()
               + shared.capacity() / 8;
    }
};

CodeIndex::CodeIndex() = default;
CodeIndex::~CodeIndex() = default;

std::shared_ptr<const CodeIndex> CodeIndex::build(sqlite3 *db)
{
    std::shared_ptr<CodeIndex> index(new CodeIndex);
    index->m_table = std::make_unique<Texts>(4);
    index->m_table->read(db, icd10Rows, {chineseColumn, englishColumn}, icd10Size);
    const Texts &table = *index->m_table;
    const qsizetype rows = table.rows();
    while (index->m_firstCode < rows && table.isNull(index->m_firstCode, codeColumn))
        ++index->m_firstCode;
    for (qsizetype row = 0; row < rows; ++row) {
        if (table.malformed[std::size_t(row)])
            index->m_malformedRows.push_back(quint32(row));
    }
    // The rows of each flag value, while the values are few.
    for (qsizetype row = 0; row < rows && index->m_flags.size() <= maxFlagValues; ++row) {
        if (table.isNull(row, flagColumn))
            continue;
        const QByteArrayView flag = table.cell(row, flagColumn);
        auto found = std::find_if(index->m_flags.begin(), index->m_flags.end(),
                                  [&](const auto &entry) { return entry.first == flag; });
        if (found == index->m_flags.end()) {
            index->m_flags.emplace_back(flag.toByteArray(), emptyBits(rows));
            found = index->m_flags.end() - 1;
        }
        setBits(found->second, row, row + 1);
    }
    if (index->m_flags.size() > maxFlagValues)
        index->m_flags.clear();
    index->m_codeEndings = endingOrder(rows, [&](qsizetype row) { return table.cell(row, codeColumn); });
    index->m_chineseEndings = endingOrder(rows, [&](qsizetype row) { return table.cell(row, chineseColumn); });
    index->m_chinese = std::make_unique<Postings>();
    index->m_chinese->build(table, chineseColumn);
    index->m_english = std::make_unique<Postings>();
    index->m_english->build(table, englishColumn);

    index->m_icd9 = std::make_unique<Texts>(3);
    index->m_icd9->read(db, icd9Rows, {1, 2}, icd9Size);
    index->m_icd9English = std::make_unique<Postings>();
    index->m_icd9English->build(*index->m_icd9, 1);
    index->m_icd9Chinese = std::make_unique<Postings>();
    index->m_icd9Chinese->build(*index->m_icd9, 2);

    index->m_mapping = std::make_unique<Texts>(2);
    index->m_mapping->read(db, mappingRows, {}, mappingSize);
    const Texts &mapping = *index->m_mapping;
    // Codes equal in NOCASE are neighbours in code order: each lower-cased
    // code leads to its first row and the number of rows.
    QHash<QByteArray, std::pair<quint32, quint32>> byCode;
    byCode.reserve(rows);
    for (qsizetype row = index->m_firstCode; row < rows; ++row) {
        auto &entry = byCode[loweredCode(table.cell(row, codeColumn))];
        if (entry.second++ == 0)
            entry.first = quint32(row);
    }
    index->m_targetEnds.reserve(std::size_t(mapping.rows()));
    for (qsizetype row = 0; row < mapping.rows(); ++row) {
        for (const QByteArray &code : MappedCodes(mapping.cell(row, 1))) {
            const auto found = byCode.constFind(loweredCode(code));
            if (found == byCode.cend())
                continue;
            for (quint32 target = found->first; target < found->first + found->second; ++target)
                index->m_targets.push_back(target);
        }
        index->m_targetEnds.push_back(quint32(index->m_targets.size()));
    }
    std::vector<qsizetype> everyMapping;
    for (qsizetype row = 0; row < mapping.rows(); ++row) {
        if (!mapping.isNull(row, 0))
            everyMapping.push_back(row);
    }
    if (!everyMapping.empty())
        index->m_everyTarget = index->targetsOf(everyMapping);
    return index;
}

QByteArrayView CodeIndex::cell(int row, int column) const
{
    return m_table->cell(row, column);
}

int CodeIndex::rowCount() const
{
    return int(m_table->rows());
}

std::pair<qsizetype, qsizetype> CodeIndex::codeRange(QByteArrayView code, bool prefix) const
{
    const Texts &table = *m_table;
    auto compare = [&](qsizetype row) {
        return prefix ? comparePrefix(table.cell(row, codeColumn), code) : compareNoCase(table.cell(row, codeColumn), code);
    };
    qsizetype low = m_firstCode, high = table.rows();
    while (low < high) { // first row at or after code
        const qsizetype mid = (low + high) / 2;
        if (compare(mid) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    qsizetype end = low;
    high = table.rows();
    while (end < high) { // first row after code
        const qsizetype mid = (end + high) / 2;
        if (compare(mid) <= 0)
            end = mid + 1;
        else
            high = mid;
    }
    return {low, end};
}

std::size_t CodeIndex::memoryUse() const
{
    return sizeof(*this) + m_table->memoryUse() + m_chinese->memoryUse() + m_english->memoryUse()
           + m_icd9->memoryUse() + m_icd9English->memoryUse() + m_icd9Chinese->memoryUse() + m_mapping->memoryUse()
           + (m_targetEnds.capacity() + m_targets.capacity() + m_codeEndings.capacity() + m_chineseEndings.capacity())
                 * sizeof(quint32);
}

// One test made ready for checking many rows.
struct PreparedTest {
    const SearchTest *test;
    std::optional<LikeMatcher> like;
    int column; // in the table the test reads
};

namespace {

int columnOf(SearchColumn column)
{
    switch (column) {
    case SearchColumn::Code: return codeColumn;
    case SearchColumn::ChineseName: case SearchColumn::Icd9Name2: return chineseColumn;
    case SearchColumn::EnglishName: case SearchColumn::Icd9Name: return englishColumn;
    case SearchColumn::Flag: return flagColumn;
    }
    return codeColumn;
}

// The tests of a clause, the cheap ones on codes and flags first: the
// order of AND changes nothing but the work.
std::vector<PreparedTest> prepare(const SearchClause &clause)
{
    std::vector<PreparedTest> prepared;
    for (const SearchTest &test : clause) {
        PreparedTest one{&test, std::nullopt, columnOf(test.column)};
        if (test.column == SearchColumn::Icd9Name || test.column == SearchColumn::Icd9Name2)
            one.column = test.column == SearchColumn::Icd9Name ? 1 : 2;
        if (test.kind == SearchTest::Kind::Like || test.kind == SearchTest::Kind::NotLike)
            one.like.emplace(test.value);
        prepared.push_back(std::move(one));
    }
    std::stable_sort(prepared.begin(), prepared.end(), [](const PreparedTest &a, const PreparedTest &b) {
        auto cheap = [](const PreparedTest &t) { return t.test->column == SearchColumn::Code || t.test->column == SearchColumn::Flag; };
        return cheap(a) && !cheap(b);
    });
    return prepared;
}

// Whether a test holds for a text (null: the engine's NULL, for which no
// comparison holds) at a row.
bool holds(const PreparedTest &prepared, QByteArrayView text, bool null, bool malformed, qsizetype row)
{
    using Kind = SearchTest::Kind;
    const SearchTest &test = *prepared.test;
    if (null || test.kind == Kind::Never)
        return false;
    switch (test.kind) {
    case Kind::Like:
    case Kind::NotLike: {
        const bool match = malformed ? prepared.like->matchesAsEngine(text) : prepared.like->matches(text);
        return match == (test.kind == Kind::Like);
    }
    case Kind::AtLeast: return compareNoCase(text, test.value) >= 0;
    case Kind::AtMost: return compareNoCase(text, test.value) <= 0;
    case Kind::Equals: return compareNoCase(text, test.value) == 0;
    case Kind::InMapped: return hasBit(*test.mapped, row);
    case Kind::Never: return false;
    }
    return false;
}

} // namespace

bool CodeIndex::clauseHolds(const Texts &texts, const std::vector<PreparedTest> &clause, qsizetype row) const
{
    const bool malformed = texts.malformed[std::size_t(row)];
    for (const PreparedTest &test : clause) {
        if (!holds(test, texts.cell(row, test.column), texts.isNull(row, test.column), malformed, row))
            return false;
    }
    return true;
}

std::optional<CodeIndex::Narrowing> CodeIndex::narrowing(const PreparedTest &prepared) const
{
    using Kind = SearchTest::Kind;
    const SearchTest &test = *prepared.test;
    // Ranges of codes stand exactly for what the engine compares, unless
    // a code is not plain UTF-8 and LIKE could read it otherwise.
    const bool plainCodes = m_malformedRows.empty();
    Narrowing narrowed{emptyBits(rowCount()), true};
    if (test.kind == Kind::Never)
        return narrowed;
    if (test.kind == Kind::InMapped) {
        narrowed.rows = *test.mapped;
        return narrowed;
    }
    if (test.column == SearchColumn::Flag && test.kind == Kind::Equals) {
        for (const auto &[flag, rows] : m_flags) {
            if (compareNoCase(flag, test.value) == 0)
                for (std::size_t w = 0; w < rows.size(); ++w)
                    narrowed.rows[w] |= rows[w];
        }
        return m_flags.empty() ? std::nullopt : std::optional(std::move(narrowed));
    }
    if (test.column == SearchColumn::Code) {
        std::pair<qsizetype, qsizetype> range;
        if (test.kind == Kind::AtLeast)
            range = {codeRange(test.value, false).first, rowCount()};
        else if (test.kind == Kind::AtMost)
            range = {m_firstCode, codeRange(test.value, false).second};
        else if (test.kind == Kind::Like && prepared.like->matchesEverything())
            range = {m_firstCode, rowCount()};
        else if (test.kind == Kind::Like && !prepared.like->prefix().isEmpty())
            range = codeRange(prepared.like->prefix(), prepared.like->pattern().endsWith('%'));
        else if (test.kind == Kind::Like && !prepared.like->suffix().isEmpty())
            return endingNarrowing(m_codeEndings, codeColumn, prepared.like->suffix());
        else
            return std::nullopt;
        setBits(narrowed.rows, range.first, range.second);
        narrowed.exact = plainCodes || test.kind == Kind::AtLeast || test.kind == Kind::AtMost;
        return narrowed;
    }
    if (test.column == SearchColumn::ChineseName && test.kind == Kind::Like && !prepared.like->suffix().isEmpty())
        return endingNarrowing(m_chineseEndings, chineseColumn, prepared.like->suffix());
    const Postings *postings = test.column == SearchColumn::ChineseName ? m_chinese.get()
                               : test.column == SearchColumn::EnglishName ? m_english.get()
                                                                          : nullptr;
    if (test.kind != Kind::Like || !postings)
        return std::nullopt;
    const std::optional<quint32> bucket = postings->rarestBucket(test.value);
    if (!bucket)
        return std::nullopt;
    postings->addRows(*bucket, narrowed.rows);
    // A malformed name is always checked: its runs need not be what the
    // engine sees as characters.
    for (const quint32 row : m_malformedRows)
        setBits(narrowed.rows, row, row + 1);
    narrowed.exact = m_malformedRows.empty() && postings->listsExactly(test.value, *bucket);
    return narrowed;
}

CodeIndex::Narrowing CodeIndex::endingNarrowing(const std::vector<quint32> &endings, int column,
                                                QByteArrayView suffix) const
{
    const Texts &table = *m_table;
    const auto first = std::partition_point(endings.begin(), endings.end(), [&](quint32 row) {
        return compareEnding(table.cell(row, column), suffix) < 0;
    });
    const auto last = std::partition_point(first, endings.end(), [&](quint32 row) {
        return compareEnding(table.cell(row, column), suffix) <= 0;
    });
    Narrowing narrowed{emptyBits(rowCount()), m_malformedRows.empty()};
    for (auto row = first; row != last; ++row)
        narrowed.rows[*row >> 6] |= quint64(1) << (*row & 63);
    // A malformed text is always checked: the engine may read it otherwise.
    for (const quint32 row : m_malformedRows)
        setBits(narrowed.rows, row, row + 1);
    return narrowed;
}

std::vector<quint32> CodeIndex::rows(const std::vector<SearchCondition> &conditions) const
{
    struct Prepared {
        std::vector<std::vector<PreparedTest>> clauses;
        bool exact = false; // its narrowing is what it selects
    };
    std::vector<Prepared> prepared;
    for (const SearchCondition &condition : conditions) {
        Prepared one;
        for (const SearchClause &clause : condition)
            one.clauses.push_back(prepare(clause));
        prepared.push_back(std::move(one));
    }

    // Candidates: the rows every narrowable condition allows.
    std::optional<RowBits> candidates;
    for (Prepared &condition : prepared) {
        std::optional<Narrowing> allowed = Narrowing{emptyBits(rowCount()), true};
        for (const auto &clause : condition.clauses) {
            std::optional<Narrowing> clauseRows;
            bool every = true; // every test narrowed
            for (const PreparedTest &test : clause) {
                std::optional<Narrowing> narrowed = narrowing(test);
                if (!narrowed) {
                    every = false;
                    continue;
                }
                if (!clauseRows) {
                    clauseRows = std::move(narrowed);
                    continue;
                }
                for (std::size_t w = 0; w < clauseRows->rows.size(); ++w)
                    clauseRows->rows[w] &= narrowed->rows[w];
                clauseRows->exact = clauseRows->exact && narrowed->exact;
            }
            if (!clauseRows) {
                allowed.reset();
                break;
            }
            for (std::size_t w = 0; w < allowed->rows.size(); ++w)
                allowed->rows[w] |= clauseRows->rows[w];
            allowed->exact = allowed->exact && every && clauseRows->exact;
        }
        if (!allowed)
            continue;
        condition.exact = allowed->exact;
        if (!candidates)
            candidates = std::move(allowed->rows);
        else
            for (std::size_t w = 0; w < candidates->size(); ++w)
                (*candidates)[w] &= allowed->rows[w];
    }
    if (!candidates) {
        candidates = emptyBits(rowCount());
        setBits(*candidates, 0, rowCount());
    }

    // Each condition that its narrowing does not settle drops the
    // candidates it does not hold for.
    for (const Prepared &condition : prepared) {
        if (condition.exact)
            continue;
        RowBits &bits = *candidates;
        for (std::size_t w = 0; w < bits.size(); ++w) {
            for (quint64 word = bits[w]; word != 0; word &= word - 1) {
                const int bit = std::countr_zero(word);
                const qsizetype row = qsizetype(w * 64 + std::size_t(bit));
                bool any = false;
                for (const auto &clause : condition.clauses) {
                    if (clauseHolds(*m_table, clause, row)) {
                        any = true;
                        break;
                    }
                }
                if (!any)
                    bits[w] &= ~(quint64(1) << bit);
            }
        }
    }

    std::size_t count = 0;
    for (const quint64 word : *candidates)
        count += std::size_t(std::popcount(word));
    std::vector<quint32> found;
    found.reserve(count);
    for (std::size_t w = 0; w < candidates->size(); ++w) {
        for (quint64 word = (*candidates)[w]; word != 0; word &= word - 1)
            found.push_back(quint32(w * 64 + std::size_t(std::countr_zero(word))));
    }
    return found;
}

RowBits CodeIndex::targetsOf(const std::vector<qsizetype> &mappingRows) const
{
    RowBits bits = emptyBits(rowCount());
    for (const qsizetype row : mappingRows) {
        for (quint32 i = row == 0 ? 0 : m_targetEnds[std::size_t(row - 1)]; i < m_targetEnds[std::size_t(row)]; ++i)
            setBits(bits, m_targets[i], m_targets[i] + 1);
    }
    return bits;
}

std::optional<RowBits> CodeIndex::mappedFromCode(const QByteArray &pattern) const
{
    const Texts &mapping = *m_mapping;
    const LikeMatcher like(pattern);
    qsizetype from = 0, to = mapping.rows();
    if (const QByteArray prefix = like.prefix(); !prefix.isEmpty()) {
        // Mapping rows are in NOCASE order of their ICD-9 code, as the codes are.
        auto before = [&](qsizetype row, bool orEqual) {
            const int r = pattern.endsWith('%') ? comparePrefix(mapping.cell(row, 0), prefix)
                                                : compareNoCase(mapping.cell(row, 0), prefix);
            return orEqual ? r <= 0 : r < 0;
        };
        qsizetype low = 0, high = to;
        while (low < high) {
            const qsizetype mid = (low + high) / 2;
            before(mid, false) ? low = mid + 1 : high = mid;
        }
        from = low;
        high = to;
        while (low < high) {
            const qsizetype mid = (low + high) / 2;
            before(mid, true) ? low = mid + 1 : high = mid;
        }
        to = low;
    }
    if (like.matchesEverything())
        return m_everyTarget;
    std::vector<qsizetype> found;
    for (qsizetype row = from; row < to; ++row) {
        if (mapping.isNull(row, 0))
            continue;
        const QByteArrayView code = mapping.cell(row, 0);
        if (mapping.malformed[std::size_t(row)] ? like.matchesAsEngine(code) : like.matches(code))
            found.push_back(row);
    }
    if (found.empty())
        return std::nullopt;
    return targetsOf(found);
}

std::optional<RowBits> CodeIndex::mappedFromNames(const SearchClause &english, const SearchClause &chinese) const
{
    const std::vector<PreparedTest> englishTests = prepare(english);
    const std::vector<PreparedTest> chineseTests = prepare(chinese);
    const Texts &icd9 = *m_icd9;
    const Texts &mapping = *m_mapping;
    // The ICD-9 rows a clause can hold for: those of the rarest run of
    // each of its words, all rows when a word has no run.
    auto candidates = [&](const std::vector<PreparedTest> &tests, const Postings &postings) {
        std::optional<RowBits> rows;
        for (const PreparedTest &test : tests) {
            const std::optional<quint32> bucket =
                test.test->kind == SearchTest::Kind::Like ? postings.rarestBucket(test.test->value) : std::nullopt;
            if (!bucket)
                continue;
            RowBits listed = emptyBits(icd9.rows());
            postings.addRows(*bucket, listed);
            if (!rows)
                rows = std::move(listed);
            else
                for (std::size_t w = 0; w < rows->size(); ++w)
                    (*rows)[w] &= listed[w];
        }
        if (!rows) {
            rows = emptyBits(icd9.rows());
            setBits(*rows, 0, icd9.rows());
        }
        for (qsizetype row = 0; row < icd9.rows(); ++row) {
            if (icd9.malformed[std::size_t(row)])
                setBits(*rows, row, row + 1);
        }
        return *rows;
    };
    RowBits rows = candidates(englishTests, *m_icd9English);
    const RowBits chineseRows = candidates(chineseTests, *m_icd9Chinese);
    for (std::size_t w = 0; w < rows.size(); ++w)
        rows[w] |= chineseRows[w];

    std::vector<qsizetype> found;
    for (qsizetype row = 0; row < icd9.rows(); ++row) {
        if (!hasBit(rows, row))
            continue;
        if (!clauseHolds(icd9, englishTests, row) && !clauseHolds(icd9, chineseTests, row))
            continue;
        // A NULL code is read as empty text, as the engine's rows are.
        const QByteArrayView code = icd9.cell(row, 0);
        qsizetype low = 0, high = mapping.rows();
        while (low < high) {
            const qsizetype mid = (low + high) / 2;
            compareNoCase(mapping.cell(mid, 0), code) < 0 ? low = mid + 1 : high = mid;
        }
        for (; low < mapping.rows() && compareNoCase(mapping.cell(low, 0), code) == 0; ++low) {
            if (!mapping.isNull(low, 0))
                found.push_back(low);
        }
    }
    if (found.empty())
        return std::nullopt;
    return targetsOf(found);
}

namespace {

// The index of one open database: built on a thread of its own, with a
// connection of its own, so that no window waits while it is made.
struct IndexBuild {
    quint64 generation = 0;
    std::shared_future<std::shared_ptr<const CodeIndex>> index;
};

IndexBuild &currentBuild()
{
    static IndexBuild build;
    return build;
}

} // namespace

void PrepareCodeIndex(const CodeDatabase &database)
{
    IndexBuild &build = currentBuild();
    if (build.index.valid() && build.generation == database.generation())
        return;
    const QString address = database.address();
    if (address.isEmpty()) {
        build = {};
        return;
    }
    build.generation = database.generation();
    build.index = std::async(std::launch::async, [address] {
                      const ReaderConnection connection(address);
                      return CodeIndex::build(connection.handle());
                  }).share();
}

std::shared_ptr<const CodeIndex> CurrentCodeIndex(const CodeDatabase &database)
{
    PrepareCodeIndex(database);
    IndexBuild &build = currentBuild();
    if (!build.index.valid())
        icd::RaiseError(QStringLiteral("資料庫沒有開啟"));
    try {
        return build.index.get();
    } catch (const icd::Error &) {
        // The next search tries again.
        build = {};
        throw;
    }
}
