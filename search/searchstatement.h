#pragma once

#include "search/searchconditions.h"
#include "core/error.h"
#include "search/searchcriteria.h"

#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

class CodeDatabase;
class CodeIndex;

// A piece of SQL with ? placeholders and the values bound to them, in order,
// and the same condition as tests that hold together.
struct SqlCondition {
    QString text;
    QVariantList values;
    SearchClause clause;
};

// An ICD-9 criterion as the engine runs it. By code: the mapping rows of
// the ICD-9 codes that begin with the typed code. By name: the ICD-9 codes
// whose names hold the typed words, then their mapping rows
// (MappingByIcd9Codes). The ICD-10 side of the rows found is the code
// list of the statement's IN line.
struct Icd9Lookup {
    SqlCondition first;
    bool byName = false;
    // Where the IN line's list goes in the statement's values; -1 when the
    // lookup found no mapping row and the criterion added no line.
    qsizetype valueIndex = -1;
};

inline const QString MappingByIcd9Codes =
    QStringLiteral("SELECT ICD10_NO FROM CM WHERE ICD9_NO IN (SELECT value FROM json_each(?)) ORDER BY ICD10_NO");

// The search statement as lines (joined with line breaks) and the values of
// its placeholders in order, the same conditions for the code index that
// answers it, and the ICD-9 lookups of its IN lines. The code index holds
// the lists of those lines; their values stay null here, since a list can
// hold every mapped code and nothing but the engine would read its text.
struct SearchStatement {
    QStringList lines;
    QVariantList values;
    std::vector<SearchCondition> conditions;
    std::vector<Icd9Lookup> lookups;
    std::shared_ptr<const CodeIndex> index;

    // True when no criterion applied: such a statement is not run.
    bool isEmpty() const { return lines.size() <= 1; }
    QString text() const { return lines.join(u'\n'); }
};

inline const QString SearchFirstLine =
    QStringLiteral("SELECT ICD10_NO,ICD10_CNAME,ICD10_ENAME FROM ICD10 WHERE ");

// The most words one text field may hold: the engine nests each word's
// condition one level deeper and takes at most 1,000 levels in a statement.
inline constexpr int SearchWordLimit = 200;

// More words in a field than SearchWordLimit; says so in Chinese.
class TooManySearchWords final : public icd::Error {
public:
    explicit TooManySearchWords(qsizetype words);
};

// Every space-separated word of text must occur somewhere in field:
// "(field LIKE ? AND field LIKE ? ...)" with "%word%" values. Nothing when
// the text holds no word. A typed % or _ stays a wildcard. Throws
// TooManySearchWords beyond SearchWordLimit words.
std::optional<SqlCondition> WordsCondition(const QString &field, const QString &text);

// Composes the search statement from the criteria in their fixed order (code,
// Chinese words, English words, ICD-9 code, ICD-9 words, sex, side, dominant
// side, both sides, body part, injury kind, most specific, care episode).
// Typed text is folded into NFC first. The code index of the open database
// answers the ICD-9 lookups (it is built here when it is not yet ready);
// raises a icd::Error with the engine's message when it cannot be built.
SearchStatement ComposeSearch(const CodeDatabase &database, const SearchCriteria &criteria);
