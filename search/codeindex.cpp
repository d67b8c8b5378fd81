/*
 * Builds the search index over the code table and the ICD9 and CM tables. readTables reads the
 * rows and hashes them into a digest. build then marks the first coded row, the malformed rows and
 * the rows of each flag value. It then loads the sorted orders, postings and mapping targets
 * stored under that digest, or works them out again when the store is missing or does not match.
 * store writes the same pieces in the same order. The cancel flag is checked between steps, and
 * the finished index is handed out as a shared const.
 */
#include "search/codeindex.h"

#include "core/contentdigest.h"
#include "core/storedindex.h"
#include "db/codetexts.h"
#include "search/indexquery.h"
#include "db/indextexts.h"
#include "search/nocasetext.h"
#include "search/rowbits.h"
#include "search/runpostings.h"

#include <algorithm>

namespace {

const QString icd9Rows = QStringLiteral("SELECT ICD9_NO, ICD9_NAME, ICD9_NAME2 FROM ICD9");
// Ordered by ICD9_NO so that the mapping rows of one ICD-9 code lie next to each other.
const QString mappingRows = QStringLiteral("SELECT ICD9_NO, ICD10_NO FROM CM ORDER BY ICD9_NO");
// These statements are used only when no believable stored sizes exist.
const QString icd9Size = TableSizeStatement("ICD9", {"ICD9_NO", "ICD9_NAME", "ICD9_NAME2"});
const QString mappingSize = TableSizeStatement("CM", {"ICD9_NO", "ICD10_NO"});

// The flag column is indexed only while it has at most this many distinct values.
constexpr std::size_t maxFlagValues = 16;

// The name of the code index among the stored indexes, and the format of
// its body: change the format whenever what is stored or how it is worked
// out changes, so that a database written before is not taken for one
// written after.
constexpr char storedName[] = "code index";
constexpr char storedSizesName[] = "code index sizes";
// Also the format of the stored sizes.
constexpr quint32 storedFormat = 3;
// More than any code table holds: a stored size beyond it is not believed.
constexpr qint64 maxTableBytes = qint64(1) << 30;

// The rows in the order of their texts in a column read from the end.
template <typename Text>
std::vector<quint32> endingOrder(qsizetype rows, Text text)
{
    // The order starts as the row numbers 0 to rows - 1 and is sorted with CompareEnds on the
    // column's texts.
    std::vector<quint32> order(std::size_t(rows), 0);
    for (qsizetype row = 0; row < rows; ++row)
        order[std::size_t(row)] = quint32(row);
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return CompareEnds(text(a), text(b)) < 0; });
    return order;
}

std::unique_ptr<RunPostings> postingsOf(const IndexTexts &table, int column, const BuildCancelFlag &cancelled)
{
    auto postings = std::make_unique<RunPostings>();
    postings->build(table, column, cancelled);
    return postings;
}

} // namespace

CodeIndex::CodeIndex() = default;
CodeIndex::~CodeIndex() = default;

std::shared_ptr<const CodeIndex> CodeIndex::build(sqlite3 *db, const QString &address, const BuildCancelFlag &cancelled)
{
    // The index is filled while mutable and returned as const once complete.
    std::shared_ptr<CodeIndex> index(new CodeIndex);
    index->readTables(db, address, cancelled);
    const IndexTexts &table = *index->m_table;
    const qsizetype rows = table.rows();
    // The first row whose code is not null; when every code is null it ends at rows.
    while (index->m_firstCode < rows && table.isNull(index->m_firstCode, codeColumn))
        ++index->m_firstCode;
    for (qsizetype row = 0; row < rows; ++row) {
        if (table.isMalformed(row))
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
            // Each new value gets a row bitmap of the table's size, and the row's bit is set
            // below.
            index->m_flags.emplace_back(flag.toByteArray(), EmptyRowBits(rows));
            found = index->m_flags.end() - 1;
        }
        SetRowBits(found->second, row, row + 1);
    }
    if (index->m_flags.size() > maxFlagValues)
        index->m_flags.clear();
    StopIfCancelled(cancelled);
    // The stored index must carry m_rowsDigest from readTables, so a store written for other rows
    // is refused.
    index->m_wasStored = index->loadStored(db);
    if (!index->m_wasStored)
        index->workOut(cancelled);
    std::vector<qsizetype> everyMapping;
    // Every mapping row with an ICD-9 code counts toward m_everyTarget; an empty or all-null
    // mapping leaves it untouched.
    for (qsizetype row = 0; row < index->m_mapping->rows(); ++row) {
        if (!index->m_mapping->isNull(row, 0))
            everyMapping.push_back(row);
    }
    if (!everyMapping.empty())
        index->m_everyTarget = index->targetsOf(everyMapping);
    // The ICD-10 codes of the mapping are what the targets were worked out
    // from; searching reads the targets alone.
    index->m_mapping->releaseColumn(1);
    return index;
}

void CodeIndex::readTables(sqlite3 *db, const QString &address, const BuildCancelFlag &cancelled)
{
    // The sizes stored with the index spare measuring the tables, a read
    // of every row; they need not fit, as they only make room.
    std::vector<TableSize> sizes(2);
    try {
        // Digest 0, because sizes from other rows still serve to make room.
        icd::StoredIndexReader reader(db, storedSizesName, storedFormat, 0);
        for (TableSize &size : sizes)
            reader.read(size);
        reader.finish();
        for (const TableSize &size : sizes) {
            // A negative size or one beyond 1 GiB makes the stored sizes unusable, and the tables
            // are measured instead.
            if (std::any_of(size.begin(), size.end(), [](qint64 n) { return n < 0 || n > maxTableBytes; }))
                throw icd::StoredIndexUnusable{};
        }
    } catch (const icd::StoredIndexUnusable &) {
        sizes = {MeasureTable(db, icd9Size), MeasureTable(db, mappingSize)};
    }
    // m_table points into the shared code texts, so m_codeTexts must be kept as long as the index
    // is used.
    m_codeTexts = SharedCodeTexts(address, db, cancelled);
    m_table = &m_codeTexts->texts;
    m_icd9 = std::make_unique<IndexTexts>(3);
    m_icd9->read(db, icd9Rows, {1, 2}, sizes[0], cancelled);
    m_mapping = std::make_unique<IndexTexts>(2);
    m_mapping->read(db, mappingRows, {}, sizes[1], cancelled);
    // The digest covers the code texts and both tables, so any change in their rows gives a new
    // digest and the stored index is refused.
    icd::ContentDigest digest;
    digest.addValue(m_codeTexts->digest);
    m_icd9->addTo(digest);
    m_mapping->addTo(digest);
    m_rowsDigest = digest.value();
}

void CodeIndex::workOut(const BuildCancelFlag &cancelled)
{
    const IndexTexts &table = *m_table;
    const qsizetype rows = table.rows();
    // The steps fill every member that loadStored fills, buildMapping giving the mapping targets.
    m_codeEndings = endingOrder(rows, [&](qsizetype row) { return table.cell(row, codeColumn); });
    StopIfCancelled(cancelled);
    m_chineseEndings = endingOrder(rows, [&](qsizetype row) { return table.cell(row, chineseColumn); });
    m_chinese = postingsOf(table, chineseColumn, cancelled);
    m_english = postingsOf(table, englishColumn, cancelled);
    m_icd9English = postingsOf(*m_icd9, 1, cancelled);
    m_icd9Chinese = postingsOf(*m_icd9, 2, cancelled);
    buildMapping(cancelled);
}

bool CodeIndex::loadStored(sqlite3 *db)
{
    const auto rows = quint32(m_table->rows());
    // A list is accepted only when it has one entry per code row and each entry names a row.
    auto order = [&](const std::vector<quint32> &rowNumbers) {
        return rowNumbers.size() == rows
               && std::all_of(rowNumbers.begin(), rowNumbers.end(), [&](quint32 row) { return row < rows; });
    };
    try {
        // The reads must follow the order of store: the two endings, the Chinese, English, ICD9
        // English and ICD9 Chinese postings, the target ends, then the targets.
        icd::StoredIndexReader reader(db, storedName, storedFormat, m_rowsDigest);
        std::vector<quint32> codeEndings, chineseEndings, targetEnds, targets;
        reader.read(codeEndings);
        reader.read(chineseEndings);
        std::unique_ptr<RunPostings> postings[4];
        for (auto &list : postings) {
            list = std::make_unique<RunPostings>();
            list->load(reader);
        }
        reader.read(targetEnds);
        reader.read(targets);
        reader.finish();
        // The target ends hold one entry per mapping row, never decrease and end at the count of
        // targets. For example, ends {2, 2, 5} need 5 targets, and the second mapping row has none
        // of its own.
        if (!order(codeEndings) || !order(chineseEndings) || targetEnds.size() != std::size_t(m_mapping->rows())
            || !std::is_sorted(targetEnds.begin(), targetEnds.end())
            || (targetEnds.empty() ? 0 : targetEnds.back()) != targets.size()
            || !std::all_of(targets.begin(), targets.end(), [&](quint32 row) { return row < rows; }))
            return false;
        // Nothing is moved in until every check has passed, so a refused store leaves the members
        // for workOut.
        m_codeEndings = std::move(codeEndings);
        m_chineseEndings = std::move(chineseEndings);
        m_chinese = std::move(postings[0]);
        m_english = std::move(postings[1]);
        m_icd9English = std::move(postings[2]);
        m_icd9Chinese = std::move(postings[3]);
        m_targetEnds = std::move(targetEnds);
        m_targets = std::move(targets);
        return true;
    } catch (const icd::StoredIndexUnusable &) {
        // A missing, mismatched or broken store sends build to workOut.
        return false;
    }
}

void CodeIndex::store(sqlite3 *db) const
{
    icd::StoredIndexWriter writer;
    // The order must match the reads in loadStored.
    writer.add(m_codeEndings);
    writer.add(m_chineseEndings);
    for (const RunPostings *list : {m_chinese.get(), m_english.get(), m_icd9English.get(), m_icd9Chinese.get()})
        list->store(writer);
    writer.add(m_targetEnds);
    writer.add(m_targets);
    icd::WriteStoredIndex(db, storedName, storedFormat, m_rowsDigest, writer.body());
    icd::StoredIndexWriter sizes;
    // ICD9 first, then the mapping, as readTables reads them.
    for (const IndexTexts *texts : {m_icd9.get(), m_mapping.get()})
        sizes.add(texts->size());
    icd::WriteStoredIndex(db, storedSizesName, storedFormat, 0, sizes.body());
    StoreCodeTextsSize(db, *m_codeTexts);
}

QByteArrayView CodeIndex::cell(int row, int column) const
{
    return m_table->cell(row, column);
}

int CodeIndex::rowCount() const
{
    return int(m_table->rows());
}

std::size_t CodeIndex::memoryUse() const
{
    // Counts the capacity of the vectors, so space they have reserved counts too.
    return sizeof(*this) + m_table->memoryUse() + m_chinese->memoryUse() + m_english->memoryUse()
           + m_icd9->memoryUse() + m_icd9English->memoryUse() + m_icd9Chinese->memoryUse() + m_mapping->memoryUse()
           + (m_targetEnds.capacity() + m_targets.capacity() + m_codeEndings.capacity() + m_chineseEndings.capacity())
                 * sizeof(quint32);
}
