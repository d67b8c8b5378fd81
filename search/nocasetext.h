#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The engine's NOCASE order of UTF-8 text, which the code index keeps its
// rows in: ASCII letters folded, then bytes, then length; a text ends at
// its first NUL.

unsigned char NoCaseLower(unsigned char c);

int CompareNoCase(QByteArrayView a, QByteArrayView b);

// Compares the start of a as long as b with b: 0 when a begins with b.
int CompareNoCasePrefix(QByteArrayView a, QByteArrayView b);

// A code as NOCASE compares it: ASCII letters lowered, up to a NUL.
QByteArray NoCaseKey(QByteArrayView code);

// Compares the ends of two texts: their bytes from the last one back, ASCII
// letters lowered, a text that runs out first coming first.
int CompareEnds(QByteArrayView a, QByteArrayView b);

// Compares the end of text as long as suffix with suffix: 0 when text ends
// with it, in the order of CompareEnds.
int CompareEnding(QByteArrayView text, QByteArrayView suffix);
