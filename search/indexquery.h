#pragma once

#include "db/indextexts.h"
#include "search/likematch.h"
#include "search/nocasetext.h"
#include "search/rowbits.h"
#include "search/searchconditions.h"

#include <optional>
#include <vector>

// The columns of the ICD10 rows the code index holds; ICD9 holds code,
// English name, Chinese name in columns 0 to 2.
enum Icd10Column { codeColumn, chineseColumn, englishColumn, flagColumn };

// One test made ready for checking many rows.
struct PreparedTest {
    const SearchTest *test;
    std::optional<LikeMatcher> like;
    int column; // in the table the test reads
};

// The tests of a clause, the cheap ones on codes and flags first: the
// order of AND changes nothing but the work.
std::vector<PreparedTest> PrepareClause(const SearchClause &clause);

// Whether a test holds for a text (null: the engine's NULL, for which no
// comparison holds) at a row.
inline bool TestHolds(const PreparedTest &prepared, QByteArrayView text, bool null, bool malformed, qsizetype row)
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
    case Kind::AtLeast: return CompareNoCase(text, test.value) >= 0;
    case Kind::AtMost: return CompareNoCase(text, test.value) <= 0;
    case Kind::Equals: return CompareNoCase(text, test.value) == 0;
    case Kind::InMapped: return HasRowBit(*test.mapped, row);
    case Kind::Never: return false;
    }
    return false;
}

// Whether every test of a clause holds for a row of the table.
inline bool ClauseHolds(const IndexTexts &texts, const std::vector<PreparedTest> &clause, qsizetype row)
{
    const bool malformed = texts.isMalformed(row);
    for (const PreparedTest &test : clause) {
        if (!TestHolds(test, texts.cell(row, test.column), texts.isNull(row, test.column), malformed, row))
            return false;
    }
    return true;
}
