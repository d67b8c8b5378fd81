#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <vector>

// The conditions of a composed search in the form the code index evaluates:
// every condition must hold; a condition holds when one of its clauses
// does; a clause holds when every test in it does. Each test is one
// comparison, with its value as UTF-8.

// The columns of ICD10, the ICD-9 code of a mapping row, then the two
// names of ICD9.
enum class SearchColumn { Code, ChineseName, EnglishName, Flag, Icd9Code, Icd9Name, Icd9Name2 };

// The ICD-10 rows (by place in code order) that an ICD-9 look-up maps to,
// one bit a row.
using RowBits = std::vector<quint64>;

struct SearchTest {
    enum class Kind {
        Like,     // column LIKE value
        NotLike,  // column NOT LIKE value
        AtLeast,  // column >= value
        AtMost,   // column <= value
        Equals,   // column = value
        InMapped, // the row is one of those an ICD-9 look-up mapped to
        Never,    // a pattern the engine cannot take: no row
    };
    Kind kind;
    SearchColumn column;
    QByteArray value;
    std::shared_ptr<const RowBits> mapped; // for InMapped
};

using SearchClause = std::vector<SearchTest>;
using SearchCondition = std::vector<SearchClause>;

// What one criterion the user set asks of a row.
struct SearchPart {
    enum class Criterion {
        CodePrefix,
        ChineseWords,
        EnglishWords,
        Icd9Code,  // a mapping row whose ICD-9 code is LIKE the one test's value
        Icd9Words, // an ICD-9 code whose English name passes the first clause or Chinese name the second
        Sex,
        Side,
        DominantSide,
        BothSides,
        BodyPart,
        InjuryKind,
        MostSpecific,
        CareEpisode,
    };
    Criterion criterion;
    // On the ICD10 row; for an ICD-9 criterion on the ICD-9 side until the
    // index looks it up, then one InMapped test.
    SearchCondition condition;

    bool isIcd9() const { return criterion == Criterion::Icd9Code || criterion == Criterion::Icd9Words; }
};

// The criteria that apply, in their fixed order. Nothing is searched when
// none does.
struct ComposedSearch {
    std::vector<SearchPart> parts;

    bool isEmpty() const { return parts.empty(); }
};
