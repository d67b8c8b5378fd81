/*
 * Answers a composed search from the in-memory code index in two passes. find resolves ICD-9
 * criteria through lookUpIcd9 and passes the result to rows. rows asks narrowing for a row set for
 * each prepared test, intersects the sets within a clause (AND), unites the clauses of a condition
 * (OR) and intersects the conditions into candidates. A condition whose narrowing is exact needs
 * no more work. Every other condition is checked row by row with ClauseHolds, which drops the
 * candidates that none of its clauses accepts. The surviving bits become ascending row numbers.
 */
#include "search/codeindex.h"

#include "search/indexquery.h"
#include "db/indextexts.h"
#include "search/nocasetext.h"
#include "search/rowbits.h"
#include "search/runpostings.h"

#include <algorithm>
#include <bit>

// How a search is answered: each condition narrows the rows through the
// index where it can (code ranges, endings, flags, runs of names), and the
// rows left are checked against the conditions that did not settle them.

namespace {

// Maps a search column to the column its tests read. For ICD-9 names this gives an ICD10 column,
// which PrepareClause replaces with column 1 or 2 of the ICD9 rows.
int columnOf(SearchColumn column)
{
    switch (column) {
    case SearchColumn::Code: return codeColumn;
    case SearchColumn::ChineseName: case SearchColumn::Icd9Name2: return chineseColumn;
    case SearchColumn::EnglishName: case SearchColumn::Icd9Name: return englishColumn;
    case SearchColumn::Flag: return flagColumn;
    case SearchColumn::Icd9Code: return 0; // of the mapping rows
    }
    // This is reached only for a value outside the enumerators, and it falls back to the code
    // column.
    return codeColumn;
}

} // namespace

std::vector<PreparedTest> PrepareClause(const SearchClause &clause)
{
    std::vector<PreparedTest> prepared;
    for (const SearchTest &test : clause) {
        PreparedTest one{&test, std::nullopt, columnOf(test.column)};
        // ICD-9 names are read from the ICD9 rows, where column 1 is the English name and column 2
        // the Chinese name.
        if (test.column == SearchColumn::Icd9Name || test.column == SearchColumn::Icd9Name2)
            one.column = test.column == SearchColumn::Icd9Name ? 1 : 2;
        // Only LIKE and NOT LIKE tests get a matcher. narrowing and TestHolds dereference like
        // only for those kinds.
        if (test.kind == SearchTest::Kind::Like || test.kind == SearchTest::Kind::NotLike)
            one.like.emplace(test.value);
        prepared.push_back(std::move(one));
    }
    // stable_sort keeps the written order within the cheap tests and within the costly ones.
    // ClauseHolds stops at the first test that fails, so the code and flag tests are reached
    // before the text comparisons.
    std::stable_sort(prepared.begin(), prepared.end(), [](const PreparedTest &a, const PreparedTest &b) {
        auto cheap = [](const PreparedTest &t) { return t.test->column == SearchColumn::Code || t.test->column == SearchColumn::Flag; };
        return cheap(a) && !cheap(b);
    });
    return prepared;
}

// Returns the half-open range [low, end) of rows, starting at m_firstCode, whose code equals code
// without case, or begins with it when prefix is set. Both binary searches rely on those rows
// being sorted by the same comparison. For a code that is absent, low equals end, at the place
// where the code would sit, and AtLeast and AtMost use that place as their bound.
std::pair<qsizetype, qsizetype> CodeIndex::codeRange(QByteArrayView code, bool prefix) const
{
    const IndexTexts &table = *m_table;
    auto compare = [&](qsizetype row) {
        return prefix ? CompareNoCasePrefix(table.cell(row, codeColumn), code) : CompareNoCase(table.cell(row, codeColumn), code);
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
    // The second search starts at low, because every row before it already compares below code.
    while (end < high) { // first row after code
        const qsizetype mid = (end + high) / 2;
        if (compare(mid) <= 0)
            end = mid + 1;
        else
            high = mid;
    }
    return {low, end};
}

// Returns the rows a test may select, with exact set when those rows are precisely its matches. It
// returns nullopt when the index cannot narrow the test, and then every row must be checked.
std::optional<CodeIndex::Narrowing> CodeIndex::narrowing(const PreparedTest &prepared) const
{
    using Kind = SearchTest::Kind;
    const SearchTest &test = *prepared.test;
    // Ranges of codes stand exactly for what the engine compares, unless
    // a code is not plain UTF-8 and LIKE could read it otherwise.
    const bool plainCodes = m_malformedRows.empty();
    // The set starts empty and exact, so a Never test selects no row without any further check.
    Narrowing narrowed{EmptyRowBits(rowCount()), true};
    if (test.kind == Kind::Never)
        return narrowed;
    if (test.kind == Kind::InMapped) {
        // An InMapped test already carries its row set, which is taken as exact.
        narrowed.rows = *test.mapped;
        return narrowed;
    }
    // A flag equality is answered by uniting the rows of each stored flag that equals the value
    // without case. With no flags indexed, the test cannot be narrowed.
    if (test.column == SearchColumn::Flag && test.kind == Kind::Equals) {
        for (const auto &[flag, rows] : m_flags) {
            if (CompareNoCase(flag, test.value) == 0)
                for (std::size_t w = 0; w < rows.size(); ++w)
                    narrowed.rows[w] |= rows[w];
        }
        return m_flags.empty() ? std::nullopt : std::optional(std::move(narrowed));
    }
    if (test.column == SearchColumn::Code) {
        std::pair<qsizetype, qsizetype> range;
        // AtLeast runs from the first row at or after the value to the end. AtMost runs from
        // m_firstCode to just past the last row equal to the value.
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
        SetRowBits(narrowed.rows, range.first, range.second);
        // Ranges from AtLeast and AtMost are always exact. LIKE ranges are exact only when no row
        // is malformed, since the engine may read a malformed code differently.
        narrowed.exact = plainCodes || test.kind == Kind::AtLeast || test.kind == Kind::AtMost;
        return narrowed;
    }
    if (test.column == SearchColumn::ChineseName && test.kind == Kind::Like && !prepared.like->suffix().isEmpty())
        return endingNarrowing(m_chineseEndings, chineseColumn, prepared.like->suffix());
    // Posting lists exist only for Chinese and English names, so any other column leaves a LIKE
    // test un-narrowed.
    const RunPostings *postings = test.column == SearchColumn::ChineseName ? m_chinese.get()
                               : test.column == SearchColumn::EnglishName ? m_english.get()
                                                                          : nullptr;
    if (test.kind != Kind::Like || !postings)
        return std::nullopt;
    // rarestBucket picks one bucket for the pattern. When it finds none, the test cannot be
    // narrowed through the postings.
    const std::optional<quint32> bucket = postings->rarestBucket(test.value);
    if (!bucket)
        return std::nullopt;
    postings->addRows(*bucket, narrowed.rows);
    // A malformed name is always checked: its runs need not be what the
    // engine sees as characters.
    for (const quint32 row : m_malformedRows)
        SetRowBits(narrowed.rows, row, row + 1);
    // The test is exact only when no row is malformed and listsExactly confirms that the bucket's
    // rows are exactly the pattern's matches.
    narrowed.exact = m_malformedRows.empty() && postings->listsExactly(test.value, *bucket);
    return narrowed;
}

// endings lists rows sorted by CompareEnding on their text in column, so the two partition points
// bound the rows whose text ends with suffix. Each such row sets bit row%64 of word row/64.
CodeIndex::Narrowing CodeIndex::endingNarrowing(const std::vector<quint32> &endings, int column,
                                                QByteArrayView suffix) const
{
    const IndexTexts &table = *m_table;
    const auto first = std::partition_point(endings.begin(), endings.end(), [&](quint32 row) {
        return CompareEnding(table.cell(row, column), suffix) < 0;
    });
    const auto last = std::partition_point(first, endings.end(), [&](quint32 row) {
        return CompareEnding(table.cell(row, column), suffix) <= 0;
    });
    // The result is exact unless some row is malformed. Malformed rows are added to the set so
    // that the row-by-row check decides them.
    Narrowing narrowed{EmptyRowBits(rowCount()), m_malformedRows.empty()};
    for (auto row = first; row != last; ++row)
        narrowed.rows[*row >> 6] |= quint64(1) << (*row & 63);
    // A malformed text is always checked: the engine may read it otherwise.
    for (const quint32 row : m_malformedRows)
        SetRowBits(narrowed.rows, row, row + 1);
    return narrowed;
}

// Prepares every clause once, then narrows and checks as the overview describes. Prepared::exact
// stays false for a condition that is skipped during narrowing, so that condition is always
// checked row by row.
std::vector<quint32> CodeIndex::rows(const ComposedSearch &lookedUp) const
{
    struct Prepared {
        std::vector<std::vector<PreparedTest>> clauses;
        bool exact = false; // its narrowing is what it selects
    };
    std::vector<Prepared> prepared;
    for (const SearchPart &part : lookedUp.parts) {
        Prepared one;
        for (const SearchClause &clause : part.condition)
            one.clauses.push_back(PrepareClause(clause));
        prepared.push_back(std::move(one));
    }

    // Candidates: the rows every narrowable condition allows.
    std::optional<RowBits> candidates;
    for (Prepared &condition : prepared) {
        // allowed starts empty and grows by union over the clauses. Its exact flag starts true and
        // falls as soon as any clause was not fully and exactly narrowed.
        std::optional<Narrowing> allowed = Narrowing{EmptyRowBits(rowCount()), true};
        for (const auto &clause : condition.clauses) {
            std::optional<Narrowing> clauseRows;
            // A clause can be exact only if each of its tests narrowed, because a test left out of
            // the intersection would otherwise go unchecked.
            bool every = true; // every test narrowed
            for (const PreparedTest &test : clause) {
                std::optional<Narrowing> narrowed = narrowing(test);
                if (!narrowed) {
                    every = false;
                    continue;
                }
                // The first narrowed test gives the clause its rows, and each later one intersects
                // them.
                if (!clauseRows) {
                    clauseRows = std::move(narrowed);
                    continue;
                }
                for (std::size_t w = 0; w < clauseRows->rows.size(); ++w)
                    clauseRows->rows[w] &= narrowed->rows[w];
                clauseRows->exact = clauseRows->exact && narrowed->exact;
            }
            // A clause with no narrowable test could hold for any row, so the condition puts no
            // bound on the candidates and is left to the row-by-row check.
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
    // When no condition narrowed, every row is a candidate.
    if (!candidates) {
        candidates = EmptyRowBits(rowCount());
        SetRowBits(*candidates, 0, rowCount());
    }

    // Each condition that its narrowing does not settle drops the
    // candidates it does not hold for.
    for (const Prepared &condition : prepared) {
        if (condition.exact)
            continue;
        RowBits &bits = *candidates;
        for (std::size_t w = 0; w < bits.size(); ++w) {
            // word &= word - 1 clears the lowest set bit, so each candidate is visited once. For
            // example, 0b1010 gives bit 1 and then bit 3. Clearing bits in bits[w] leaves the copy
            // held in word undisturbed.
            for (quint64 word = bits[w]; word != 0; word &= word - 1) {
                const int bit = std::countr_zero(word);
                const qsizetype row = qsizetype(w * 64 + std::size_t(bit));
                bool any = false;
                for (const auto &clause : condition.clauses) {
                    if (ClauseHolds(*m_table, clause, row)) {
                        any = true;
                        break;
                    }
                }
                // No clause held, so the condition fails for this row and the row is removed from
                // the candidates.
                if (!any)
                    bits[w] &= ~(quint64(1) << bit);
            }
        }
    }

    // popcount gives the exact number of survivors, so found is allocated once.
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


// Returns nullopt when the search after lookUpIcd9 is empty. Otherwise it returns the matching
// rows in ascending order.
std::optional<std::vector<quint32>> CodeIndex::find(const ComposedSearch &search) const
{
    const ComposedSearch lookedUp = lookUpIcd9(search);
    if (lookedUp.isEmpty())
        return std::nullopt;
    return rows(lookedUp);
}
