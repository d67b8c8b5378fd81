#pragma once

#include "core/error.h"
#include "search/searchcriteria.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

// A piece of SQL with ? placeholders and the values bound to them, in order.
struct SqlCondition {
    QString text;
    QVariantList values;
};

// The search statement as lines (joined with line breaks) and the values of
// its placeholders in order, together with the ICD-9 lookups that ran on
// the way to it.
struct SearchStatement {
    QStringList lines;
    QVariantList values;
    std::vector<SqlCondition> lookups;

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
// The ICD-9 criteria first run their lookups over the shared connection,
// reading the rows through the engine's handle; ADOQuery2, the window's
// lookup query, is left closed. Raises a icd::Error with the engine's
// message when a lookup fails.
SearchStatement ComposeSearch(const SearchCriteria &criteria, QSqlQuery &ADOQuery2);

// Prepares and runs a composed statement on the shared connection as a
// QSqlQuery (the window reads it through SearchResultModel::open). Raises a
// icd::Error with the engine's message when it fails.
QSqlQuery ExecuteSearch(const SearchStatement &statement);
