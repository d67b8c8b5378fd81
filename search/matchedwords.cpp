/*
 * Turns the words typed into a search into highlight spans. WordsSearchedFor gathers the Chinese
 * words, the chosen body part and injury kind, and the English words. WordMatcher compiles the
 * LIKE pattern of each word into a case-free regular expression. spans finds every non-empty match
 * in a text and merges overlapping or touching matches into sorted spans.
 */
#include "search/matchedwords.h"

#include "core/textfold.h"

#include <algorithm>

namespace {

// The pattern of a LIKE word; a % at either end adds nothing to what is
// shown.
QString patternOf(QString word)
{
    // With the edge % dropped, "%ab%" highlights only "ab". A word made only of % gives an empty
    // pattern, which WordMatcher skips.
    while (word.startsWith(u'%'))
        word.remove(0, 1);
    while (word.endsWith(u'%'))
        word.chop(1);
    QString pattern;
    for (const QChar c : std::as_const(word)) {
        // An inner % becomes a lazy ".*?" so each highlight stays as short as possible. _ becomes
        // one character, and DotMatchesEverything lets it match a line break too.
        if (c == u'%')
            pattern += QStringLiteral(".*?");
        else if (c == u'_')
            pattern += u'.';
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return pattern;
}

} // namespace

SearchedWords WordsSearchedFor(const SearchCriteria &criteria)
{
    SearchedWords words;
    words.chinese = SearchWordsOf(criteria.chineseWords);
    for (const QString &item : {ChosenItem(BodyPartItems, criteria.bodyPart),
                                ChosenItem(InjuryKindItems, criteria.injuryKind)}) {
        if (!item.isEmpty())
            words.chinese << item;
    }
    words.english = SearchWordsOf(criteria.englishWords);
    return words;
}

WordMatcher::WordMatcher(const QStringList &words)
{
    for (const QString &word : words) {
        // The names are stored in NFC, and typed text is compared so.
        const QString pattern = patternOf(icd::FoldText(word));
        if (pattern.isEmpty())
            continue;
        QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
        // An expression that fails to compile is left out.
        if (expression.isValid())
            m_patterns << expression;
    }
}

QList<TextSpan> WordMatcher::spans(const QString &text) const
{
    QList<TextSpan> found;
    for (const QRegularExpression &pattern : m_patterns) {
        QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            // Empty matches are skipped, because they would add spans of no width.
            if (match.capturedLength() > 0)
                found.append({int(match.capturedStart()), int(match.capturedLength())});
        }
    }
    std::sort(found.begin(), found.end(), [](const TextSpan &a, const TextSpan &b) { return a.start < b.start; });
    QList<TextSpan> merged;
    for (const TextSpan &span : std::as_const(found)) {
        // A span that starts at or before the end of the last merged span joins it. For example,
        // start 0 length 3 followed by start 3 length 2 becomes start 0 length 5.
        if (!merged.isEmpty() && span.start <= merged.last().start + merged.last().length) {
            TextSpan &last = merged.last();
            last.length = std::max(last.length, span.start + span.length - last.start);
        } else {
            merged.append(span);
        }
    }
    return merged;
}
