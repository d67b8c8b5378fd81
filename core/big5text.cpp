/*
 * Measures and cuts text by Big5 byte counts, walking it one character at a time. width gives each
 * character's bytes, and units gives how many UTF-16 units to step over. Each function counts from
 * the start of the text, so cuts land only on character boundaries.
 */
#include "core/big5text.h"

namespace icd {

namespace {

int width(QChar c)
{
    // Only the unit at a character's start is tested, so a surrogate pair counts 2.
    return c.unicode() < 0x80 ? 1 : 2;
}

// The UTF-16 units of the character at i: two for a surrogate pair.
qsizetype units(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

int Big5Length(QStringView text)
{
    int length = 0;
    for (qsizetype i = 0; i < text.size(); i += units(text, i))
        length += width(text[i]);
    return length;
}

QString LeftBig5(QStringView text, int bytes)
{
    int length = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const int w = width(text[end]);
        // Stops before a character that would pass the limit. For example, "ab中" with bytes 3
        // gives "ab".
        if (length + w > bytes)
            break;
        length += w;
        end += units(text, end);
    }
    return text.left(end).toString();
}

QString Big5Mid(QStringView text, int from, int maxBytes)
{
    QString result;
    int offset = 0;
    const int end = from + maxBytes;
    for (qsizetype i = 0; i < text.size(); i += units(text, i)) {
        const int w = width(text[i]);
        if (offset + w > end)
            break;
        // Characters before from are skipped, so a two-byte character starting at byte from-1 is
        // dropped.
        if (offset >= from)
            result += text.mid(i, units(text, i));
        offset += w;
    }
    return result;
}

QString Big5CharAt(QStringView text, int at)
{
    int offset = 0;
    for (qsizetype i = 0; i < text.size(); i += units(text, i)) {
        offset += width(text[i]);
        // The first character whose end passes at is returned. In "中a", at 1 gives 中 and at 2
        // gives a.
        if (offset > at)
            return text.mid(i, units(text, i)).toString();
    }
    return {};
}

} // namespace icd
