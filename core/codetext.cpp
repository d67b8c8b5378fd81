/*
 * Small text helpers for codes: trimming, the dot after the third character, ranges split at a
 * hyphen, and word scanning by 1-based position.
 */
#include "core/codetext.h"

namespace icd {

QString TrimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every character at or below a space, control characters included, is trimmed from both ends.
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString StripCodeDot(const QString &text)
{
    const QString t = TrimControl(text);
    // A dot at index 3 is dropped and at most 10 characters after it are kept, so "A01.23" gives
    // "A0123".
    if (t.size() >= 4 && t.at(3) == u'.')
        return t.left(3) + t.mid(4, 10);
    return t;
}

QString InsertCodeDot(const QString &text)
{
    const QString t = TrimControl(text);
    // A dot is put after three characters unless one is there, so "A0123" gives "A01.23". Text of
    // three or fewer characters stays as it is.
    if (t.size() > 3 && t.at(3) != u'.')
        return t.left(3) + u'.' + t.mid(3, 10);
    return t;
}

QString TextBeforeColon(const QString &text)
{
    const QString t = TrimControl(text);
    const qsizetype colon = t.indexOf(u':');
    return colon < 0 ? QString() : t.left(colon);
}

CodeRange SplitRange(const QString &text)
{
    const qsizetype hyphen = text.indexOf(u'-');
    // Without a hyphen, the first part is empty and the whole text, cut to 10 characters, is the
    // second.
    if (hyphen < 0)
        return {QString(), text.left(10)};
    return {text.left(hyphen), text.mid(hyphen + 1, 10)};
}

QString RangeTop(const QString &high)
{
    // For example, "A09" becomes "A09ZZZZZ", which compares above "A09.9".
    return high + QStringLiteral("ZZZZZ");
}

bool NextWord(const QString &text, QChar separator, int &position, QString &word)
{
    word.clear();
    const int length = int(text.size());
    if (position < 1)
        position = 1;
    if (position > length)
        return false;
    // Runs of separators are skipped. On "  a b" from position 1 the word is "a", and position
    // ends at 5, the start of "b".
    while (position <= length && text.at(position - 1) == separator)
        ++position;
    const int start = position;
    while (position <= length && text.at(position - 1) != separator)
        ++position;
    word = text.mid(start - 1, position - start);
    if (position <= length)
        ++position;
    // When only separators remain, the result is false and the word is empty.
    return !word.isEmpty();
}

QString FirstWord(const QString &text)
{
    int position = 1;
    QString word;
    NextWord(text, u' ', position, word);
    return word;
}

} // namespace icd
