#pragma once

#include "search/searchcriteria.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

// Where the words a search looked for occur in the names it found, so that
// the grid can show them.

struct TextSpan {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextSpan &, const TextSpan &) = default;
};

// The words each name column was searched for: the Chinese name's typed
// words with the body part and injury kind chosen, the English name's
// typed words.
struct SearchedWords {
    QStringList chinese;
    QStringList english;
};
SearchedWords WordsSearchedFor(const SearchCriteria &criteria);

// Finds words in a text as the search matched them: letter case ignored,
// % standing for any run of characters and _ for any one character.
class WordMatcher final {
public:
    WordMatcher() = default;
    explicit WordMatcher(const QStringList &words);

    // Every occurrence of every word, in text order, overlaps merged.
    QList<TextSpan> spans(const QString &text) const;

private:
    QList<QRegularExpression> m_patterns;
};
