/*
 * Each code form starts from TrimControl, so no control character at either end moves a cut. The
 * Big5 helpers weigh each UTF-16 unit, which lets a width be counted or a prefix be cut without
 * splitting a surrogate pair.
 */
#include "db/codetext.h"

QString TrimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString StripCodeDot(const QString &text)
{
    const QString t = TrimControl(text);
    // Example: " A00.12 " trims to A00.12, has a dot at index 3, and gives A0012. At most ten
    // characters after the dot are kept.
    if (t.size() >= 4 && t.at(3) == u'.')
        return t.left(3) + t.mid(4, 10);
    return t;
}

QString InsertCodeDot(const QString &text)
{
    const QString t = TrimControl(text);
    // Example: 25001 gives 250.01. Text of three characters or fewer, or text already dotted
    // there, comes back only trimmed.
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
    // SplitRange does not trim. "A00-B99" gives low A00 and high B99, and high is cut to ten
    // characters.
    if (hyphen < 0)
        return {QString(), text.left(10)};
    return {text.left(hyphen), text.mid(hyphen + 1, 10)};
}

bool NextWord(const QString &text, QChar separator, int &position, QString &word)
{
    word.clear();
    const int length = int(text.size());
    if (position < 1)
        position = 1;
    if (position > length)
        return false;
    // Separators before the word are skipped: "  ab" from position 1 gives ab and leaves position
    // at 5, one past the end.
    while (position <= length && text.at(position - 1) == separator)
        ++position;
    const int start = position;
    while (position <= length && text.at(position - 1) != separator)
        ++position;
    word = text.mid(start - 1, position - start);
    if (position <= length)
        ++position;
    return !word.isEmpty();
}

QString FirstWord(const QString &text)
{
    int position = 1;
    QString word;
    NextWord(text, u' ', position, word);
    return word;
}

namespace {
int Big5Width(QChar c)
{
    if (c.unicode() < 0x80)
        return 1;
    // A character outside the basic plane counts once, on its high half.
    return c.isLowSurrogate() ? 0 : 2;
}
} // namespace

int Big5Length(const QString &text)
{
    int length = 0;
    for (const QChar c : text)
        length += Big5Width(c);
    return length;
}

QString LeftBig5(const QString &text, int bytes)
{
    int length = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        qsizetype next = end + 1;
        int width = Big5Width(text.at(end));
        // A valid pair is taken whole at the width of its high half, so the cut falls before or
        // after the pair. With bytes 2, "A中" gives "A".
        if (text.at(end).isHighSurrogate() && next < text.size() && text.at(next).isLowSurrogate())
            ++next;
        if (length + width > bytes)
            break;
        length += width;
        end = next;
    }
    return text.left(end);
}
