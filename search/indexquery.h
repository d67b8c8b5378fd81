#pragma once

#include "search/likematch.h"
#include "search/searchconditions.h"

#include <optional>
#include <vector>

class IndexTexts;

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

// Whether every test of a clause holds for a row of the table.
bool ClauseHolds(const IndexTexts &texts, const std::vector<PreparedTest> &clause, qsizetype row);
