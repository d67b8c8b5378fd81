#include "search/codeindex.h"

#include "search/indexquery.h"
#include "search/indextexts.h"
#include "search/nocasetext.h"
#include "search/rowbits.h"
#include "search/runpostings.h"

#include <algorithm>

namespace {

const QString icd10Rows =
    QStringLiteral("SELECT ICD10_NO, ICD10_CNAME, ICD10_ENAME, ICD10_FLAG FROM ICD10 ORDER BY ICD10_NO");
const QString icd9Rows = QStringLiteral("SELECT ICD9_NO, ICD9_NAME, ICD9_NAME2 FROM ICD9");
const QString mappingRows = QStringLiteral("SELECT ICD9_NO, ICD10_NO FROM CM ORDER BY ICD9_NO");
const QString icd10Size = TableSizeStatement("ICD10", {"ICD10_NO", "ICD10_CNAME", "ICD10_ENAME", "ICD10_FLAG"});
const QString icd9Size = TableSizeStatement("ICD9", {"ICD9_NO", "ICD9_NAME", "ICD9_NAME2"});
const QString mappingSize = TableSizeStatement("CM", {"ICD9_NO", "ICD10_NO"});

constexpr std::size_t maxFlagValues = 16;

// The rows in the order of their texts in a column read from the end.
template <typename Text>
std::vector<quint32> endingOrder(qsizetype rows, Text text)
{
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

std::shared_ptr<const CodeIndex> CodeIndex::build(sqlite3 *db, const BuildCancelFlag &cancelled)
{
    std::shared_ptr<CodeIndex> index(new CodeIndex);
    index->m_table = std::make_unique<IndexTexts>(4);
    index->m_table->read(db, icd10Rows, {chineseColumn, englishColumn}, icd10Size, cancelled);
    const IndexTexts &table = *index->m_table;
    const qsizetype rows = table.rows();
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
            index->m_flags.emplace_back(flag.toByteArray(), EmptyRowBits(rows));
            found = index->m_flags.end() - 1;
        }
        SetRowBits(found->second, row, row + 1);
    }
    if (index->m_flags.size() > maxFlagValues)
        index->m_flags.clear();
    StopIfCancelled(cancelled);
    index->m_codeEndings = endingOrder(rows, [&](qsizetype row) { return table.cell(row, codeColumn); });
    StopIfCancelled(cancelled);
    index->m_chineseEndings = endingOrder(rows, [&](qsizetype row) { return table.cell(row, chineseColumn); });
    index->m_chinese = postingsOf(table, chineseColumn, cancelled);
    index->m_english = postingsOf(table, englishColumn, cancelled);

    index->m_icd9 = std::make_unique<IndexTexts>(3);
    index->m_icd9->read(db, icd9Rows, {1, 2}, icd9Size, cancelled);
    index->m_icd9English = postingsOf(*index->m_icd9, 1, cancelled);
    index->m_icd9Chinese = postingsOf(*index->m_icd9, 2, cancelled);

    index->m_mapping = std::make_unique<IndexTexts>(2);
    index->m_mapping->read(db, mappingRows, {}, mappingSize, cancelled);
    index->buildMapping(cancelled);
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

std::size_t CodeIndex::memoryUse() const
{
    return sizeof(*this) + m_table->memoryUse() + m_chinese->memoryUse() + m_english->memoryUse()
           + m_icd9->memoryUse() + m_icd9English->memoryUse() + m_icd9Chinese->memoryUse() + m_mapping->memoryUse()
           + (m_targetEnds.capacity() + m_targets.capacity() + m_codeEndings.capacity() + m_chineseEndings.capacity())
                 * sizeof(quint32);
}
