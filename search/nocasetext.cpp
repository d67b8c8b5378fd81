/*
 * Orders codes the way the engine's NOCASE collation does: only ASCII A to Z fold to lower case,
 * other bytes compare as unsigned values, and a shorter text sorts first. The prefix and ending
 * comparers cut the longer side to the shorter one's length, so a result of 0 means "starts with"
 * or "ends with" for rows kept in that order.
 */
#include "search/nocasetext.h"

#include <algorithm>

unsigned char NoCaseLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

int CompareNoCase(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const auto *x = reinterpret_cast<const unsigned char *>(a.data());
    const auto *y = reinterpret_cast<const unsigned char *>(b.data());
    for (qsizetype i = 0; i < n; ++i) {
        // A NUL in a stops the comparison at that byte; for "Abc" against "aBd" the loop reaches
        // i=2 and returns 'c' - 'd' = -1.
        if (x[i] == 0 || NoCaseLower(x[i]) != NoCaseLower(y[i]))
            return int(NoCaseLower(x[i])) - int(NoCaseLower(y[i]));
    }
    return int(a.size() - b.size());
}

int CompareNoCasePrefix(QByteArrayView a, QByteArrayView b)
{
    if (a.size() >= b.size())
        return CompareNoCase(a.first(b.size()), b);
    const int r = CompareNoCase(a, b.first(a.size()));
    // a is shorter than b and agrees with b's start, so it sorts before every row that begins with
    // b: "j4" against "J45" gives -1.
    return r != 0 ? r : -1;
}

QByteArray NoCaseKey(QByteArrayView code)
{
    const qsizetype nul = code.indexOf('\0');
    QByteArray lowered = (nul < 0 ? code : code.first(nul)).toByteArray();
    for (char &c : lowered)
        c = char(NoCaseLower((unsigned char)c));
    return lowered;
}

int CompareEnds(QByteArrayView a, QByteArrayView b)
{
    qsizetype i = a.size(), j = b.size();
    while (i > 0 && j > 0) {
        const unsigned char x = NoCaseLower((unsigned char)a[--i]);
        const unsigned char y = NoCaseLower((unsigned char)b[--j]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Once one text runs out, the longer one sorts after: "J45.9" against "45.9" leaves i=1, j=0
    // and returns 1.
    return int(i > 0) - int(j > 0);
}

int CompareEnding(QByteArrayView text, QByteArrayView suffix)
{
    if (text.size() >= suffix.size())
        return CompareEnds(text.last(suffix.size()), suffix);
    const int r = CompareEnds(text, suffix.last(text.size()));
    return r != 0 ? r : -1;
}
