#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <vector>

// The conditions of a composed search in a form the code index evaluates:
// every condition must hold; a condition holds when one of its clauses
// does; a clause holds when every test in it does. Each test is one
// comparison of the statement, with its bound value as UTF-8.

// The columns of ICD10, then the two names of ICD9.
enum class SearchColumn { Code, ChineseName, EnglishName, Flag, Icd9Name, Icd9Name2 };

// The ICD-10 rows (by place in code order) that an ICD-9 lookup maps to,
// one bit a row.
using RowBits = std::vector<quint64>;

struct SearchTest {
    enum class Kind {
        Like,     // column LIKE value
        NotLike,  // column NOT LIKE value
        AtLeast,  // column >= value
        AtMost,   // column <= value
        Equals,   // column = value
        InMapped, // column IN the codes of an ICD-9 lookup
        Never,    // a pattern the engine cannot take: no row
    };
    Kind kind;
    SearchColumn column;
    QByteArray value;
    std::shared_ptr<const RowBits> mapped; // for InMapped
};

using SearchClause = std::vector<SearchTest>;
using SearchCondition = std::vector<SearchClause>;
