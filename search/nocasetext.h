#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>

// The engine's NOCASE order of UTF-8 text, which the code index keeps its
// rows in: ASCII letters folded, then bytes, then length; a text ends at
// its first NUL.

inline unsigned char NoCaseLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

inline int CompareNoCase(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const auto *x = reinterpret_cast<const unsigned char *>(a.data());
    const auto *y = reinterpret_cast<const unsigned char *>(b.data());
    for (qsizetype i = 0; i < n; ++i) {
        if (x[i] == 0 || NoCaseLower(x[i]) != NoCaseLower(y[i]))
            return int(NoCaseLower(x[i])) - int(NoCaseLower(y[i]));
    }
    return int(a.size() - b.size());
}

// Compares the start of a as long as b with b: 0 when a begins with b.
inline int CompareNoCasePrefix(QByteArrayView a, QByteArrayView b)
{
    if (a.size() >= b.size())
        return CompareNoCase(a.first(b.size()), b);
    const int r = CompareNoCase(a, b.first(a.size()));
    return r != 0 ? r : -1;
}

// A code as NOCASE compares it: ASCII letters lowered, up to a NUL.
inline QByteArray NoCaseKey(QByteArrayView code)
{
    const qsizetype nul = code.indexOf('\0');
    QByteArray lowered = (nul < 0 ? code : code.first(nul)).toByteArray();
    for (char &c : lowered)
        c = char(NoCaseLower((unsigned char)c));
    return lowered;
}

// Compares the ends of two texts: their bytes from the last one back, ASCII
// letters lowered, a text that runs out first coming first.
inline int CompareEnds(QByteArrayView a, QByteArrayView b)
{
    qsizetype i = a.size(), j = b.size();
    while (i > 0 && j > 0) {
        const unsigned char x = NoCaseLower((unsigned char)a[--i]);
        const unsigned char y = NoCaseLower((unsigned char)b[--j]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return int(i > 0) - int(j > 0);
}

// Compares the end of text as long as suffix with suffix: 0 when text ends
// with it, in the order of CompareEnds.
inline int CompareEnding(QByteArrayView text, QByteArrayView suffix)
{
    if (text.size() >= suffix.size())
        return CompareEnds(text.last(suffix.size()), suffix);
    const int r = CompareEnds(text, suffix.last(text.size()));
    return r != 0 ? r : -1;
}
