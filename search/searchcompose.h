#pragma once

#include "core/error.h"
#include "search/searchconditions.h"
#include "search/searchcriteria.h"

#include <QString>
#include <optional>

// The most words one text field may hold: the engine nests each word's
// condition one level deeper and takes at most 1,000 levels in a statement,
// and the index answers what the engine would.
inline constexpr int SearchWordLimit = 200;

// More words in a field than SearchWordLimit; says so in Chinese.
class TooManySearchWords final : public icd::Error {
public:
    explicit TooManySearchWords(qsizetype words);
};

// Every space-separated word of text must occur somewhere in the column:
// one LIKE "%word%" test a word. Nothing when the text holds no word. A
// typed % or _ stays a wildcard. Throws TooManySearchWords beyond
// SearchWordLimit words.
std::optional<SearchClause> WordsClause(SearchColumn column, const QString &text);

// The conditions of the criteria in their fixed order (code, Chinese words,
// English words, ICD-9 code, ICD-9 words, sex, side, dominant side, both
// sides, body part, injury kind, most specific, care episode). Typed text
// is folded into NFC first. Reads nothing: the ICD-9 criteria are looked up
// when the search runs (CodeIndex::lookUpIcd9).
ComposedSearch ComposeSearch(const SearchCriteria &criteria);
