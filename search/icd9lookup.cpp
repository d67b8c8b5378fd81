/*
 * Turns ICD-9 criteria into sets of ICD10 rows. buildMapping runs once while the index is built
 * and records, for each mapping row, the ICD10 rows its ICD-10 side matches. At search time
 * lookUpIcd9 swaps each ICD-9 part for an InMapped test. mappedFromCode or mappedFromNames collect
 * the matching mapping rows and pass them to targetsOf, which reads the recorded targets. The
 * tables and postings must be read before any of this runs.
 */
#include "search/codeindex.h"

#include "search/codelists.h"
#include "search/indexquery.h"
#include "db/indextexts.h"
#include "search/nocasetext.h"
#include "search/rowbits.h"
#include "search/runpostings.h"

#include <QHash>

// The ICD-9 criteria: the mapping rows they find, and the ICD10 rows those
// stand for.

void CodeIndex::buildMapping(const BuildCancelFlag &cancelled)
{
    const IndexTexts &table = *m_table;
    const IndexTexts &mapping = *m_mapping;
    const qsizetype rows = table.rows();
    // Codes equal in NOCASE are neighbours in code order: each lower-cased
    // code leads to its first row and the number of rows.
    QHash<QByteArray, std::pair<quint32, quint32>> byCode;
    byCode.reserve(rows);
    for (qsizetype row = m_firstCode; row < rows; ++row) {
        auto &entry = byCode[NoCaseKey(table.cell(row, codeColumn))];
        // Only the first sighting of a key sets its row. For example, NOCASE-equal codes at rows 5
        // and 6 leave the entry {5, 2}.
        if (entry.second++ == 0)
            entry.first = quint32(row);
    }
    StopIfCancelled(cancelled);
    m_targetEnds.reserve(std::size_t(mapping.rows()));
    for (qsizetype row = 0; row < mapping.rows(); ++row) {
        // A seven-character code ending in a letter yields three codes, so one mapping row can
        // gather the rows of all three care episodes.
        for (const QByteArray &code : MappedCodes(mapping.cell(row, 1))) {
            const auto found = byCode.constFind(NoCaseKey(code));
            if (found == byCode.cend())
                continue;
            for (quint32 target = found->first; target < found->first + found->second; ++target)
                m_targets.push_back(target);
        }
        // Cumulative ends: a mapping row's targets run from the previous row's end, or 0, to its
        // own. For example, ends {2, 2, 5} mean row 1 maps to nothing and row 2 maps to
        // m_targets[2..5).
        m_targetEnds.push_back(quint32(m_targets.size()));
    }
}

ComposedSearch CodeIndex::lookUpIcd9(const ComposedSearch &search) const
{
    ComposedSearch lookedUp;
    for (const SearchPart &part : search.parts) {
        if (!part.isIcd9()) {
            lookedUp.parts.push_back(part);
            continue;
        }
        const SearchCondition &condition = part.condition;
        // A code criterion keeps its pattern in the first test of the first clause. A name
        // criterion has the English clause first and the Chinese clause second.
        std::optional<RowBits> mapped = part.criterion == SearchPart::Criterion::Icd9Code
                                            ? mappedFromCode(condition.at(0).at(0).value)
                                            : mappedFromNames(condition.at(0), condition.at(1));
        // A criterion no mapping row matches is dropped rather than kept as a test that nothing
        // passes.
        if (mapped)
            lookedUp.parts.push_back({part.criterion,
                                      {{{SearchTest::Kind::InMapped, SearchColumn::Code, {},
                                         std::make_shared<const RowBits>(std::move(*mapped))}}}});
    }
    return lookedUp;
}

RowBits CodeIndex::targetsOf(const std::vector<qsizetype> &mappingRows) const
{
    RowBits bits = EmptyRowBits(rowCount());
    for (const qsizetype row : mappingRows) {
        for (quint32 i = row == 0 ? 0 : m_targetEnds[std::size_t(row - 1)]; i < m_targetEnds[std::size_t(row)]; ++i)
            SetRowBits(bits, m_targets[i], m_targets[i] + 1);
    }
    return bits;
}

std::optional<RowBits> CodeIndex::mappedFromCode(const QByteArray &pattern) const
{
    const IndexTexts &mapping = *m_mapping;
    const LikeMatcher like(pattern);
    qsizetype from = 0, to = mapping.rows();
    if (const QByteArray prefix = like.prefix(); !prefix.isEmpty()) {
        // Mapping rows are in NOCASE order of their ICD-9 code, as the codes are.
        auto before = [&](qsizetype row, bool orEqual) {
            const int r = pattern.endsWith('%') ? CompareNoCasePrefix(mapping.cell(row, 0), prefix)
                                                : CompareNoCase(mapping.cell(row, 0), prefix);
            return orEqual ? r <= 0 : r < 0;
        };
        // First binary search: the first mapping row not ordered before the prefix.
        qsizetype low = 0, high = to;
        while (low < high) {
            const qsizetype mid = (low + high) / 2;
            before(mid, false) ? low = mid + 1 : high = mid;
        }
        from = low;
        // Second binary search: the first row ordered after it. With a trailing '%', only the
        // prefix is compared, so every code that begins with it falls in between.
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
        // A NULL ICD-9 code never matches a pattern.
        if (mapping.isNull(row, 0))
            continue;
        const QByteArrayView code = mapping.cell(row, 0);
        // Malformed rows are matched the engine's way, so their results equal the engine's.
        if (mapping.isMalformed(row) ? like.matchesAsEngine(code) : like.matches(code))
            found.push_back(row);
    }
    if (found.empty())
        return std::nullopt;
    return targetsOf(found);
}

std::optional<RowBits> CodeIndex::mappedFromNames(const SearchClause &english, const SearchClause &chinese) const
{
    const std::vector<PreparedTest> englishTests = PrepareClause(english);
    const std::vector<PreparedTest> chineseTests = PrepareClause(chinese);
    const IndexTexts &icd9 = *m_icd9;
    const IndexTexts &mapping = *m_mapping;
    // The ICD-9 rows a clause can hold for: those of the rarest run of
    // each of its words, all rows when a word has no run.
    auto candidates = [&](const std::vector<PreparedTest> &tests, const RunPostings &postings) {
        std::optional<RowBits> rows;
        for (const PreparedTest &test : tests) {
            const std::optional<quint32> bucket =
                test.test->kind == SearchTest::Kind::Like ? postings.rarestBucket(test.test->value) : std::nullopt;
            if (!bucket)
                continue;
            RowBits listed = EmptyRowBits(icd9.rows());
            postings.addRows(*bucket, listed);
            if (!rows)
                rows = std::move(listed);
            else
                for (std::size_t w = 0; w < rows->size(); ++w)
                    (*rows)[w] &= listed[w];
        }
        if (!rows) {
            rows = EmptyRowBits(icd9.rows());
            SetRowBits(*rows, 0, icd9.rows());
        }
        // Malformed rows stay candidates whatever the postings say. ClauseHolds checks them below.
        for (qsizetype row = 0; row < icd9.rows(); ++row) {
            if (icd9.isMalformed(row))
                SetRowBits(*rows, row, row + 1);
        }
        return *rows;
    };
    RowBits rows = candidates(englishTests, *m_icd9English);
    const RowBits chineseRows = candidates(chineseTests, *m_icd9Chinese);
    // A row qualifies when either clause holds, so the candidates are united.
    for (std::size_t w = 0; w < rows.size(); ++w)
        rows[w] |= chineseRows[w];

    std::vector<qsizetype> found;
    for (qsizetype row = 0; row < icd9.rows(); ++row) {
        if (!HasRowBit(rows, row))
            continue;
        if (!ClauseHolds(icd9, englishTests, row) && !ClauseHolds(icd9, chineseTests, row))
            continue;
        // A NULL code is read as empty text, as the engine's rows are.
        const QByteArrayView code = icd9.cell(row, 0);
        // Lower bound of the code in the mapping's NOCASE order. The loop that follows walks every
        // mapping row with an equal code.
        qsizetype low = 0, high = mapping.rows();
        while (low < high) {
            const qsizetype mid = (low + high) / 2;
            CompareNoCase(mapping.cell(mid, 0), code) < 0 ? low = mid + 1 : high = mid;
        }
        for (; low < mapping.rows() && CompareNoCase(mapping.cell(low, 0), code) == 0; ++low) {
            // A NULL ICD-9 code on the ICD-9 row reads as empty text, so NULL mapping codes are
            // skipped rather than matched as empty.
            if (!mapping.isNull(low, 0))
                found.push_back(low);
        }
    }
    // No mapping row found means the criterion is dropped by lookUpIcd9.
    if (found.empty())
        return std::nullopt;
    return targetsOf(found);
}

