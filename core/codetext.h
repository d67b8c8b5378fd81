#pragma once

#include <QString>

namespace icd {

// Turning typed or displayed text into code forms. Positions are 1-based and
// count characters; the characters looked for are ASCII, so counting
// characters gives the same cuts as counting Big5 bytes.

// Trimmed text with a dot in the fourth place removed (A00.1 -> A001).
QString StripCodeDot(const QString &text);

// Trimmed text with a dot put after the third character (25001 -> 250.01).
QString InsertCodeDot(const QString &text);

// The trimmed text before its first colon; empty without a colon.
QString TextBeforeColon(const QString &text);

struct CodeRange {
    QString low;
    QString high;
};

// A range text cut at its first hyphen; without one, low is empty.
CodeRange SplitRange(const QString &text);

// The upper bound of a range as the queries compare it: the high code
// followed by "ZZZZZ", so that every longer code beginning with it is in
// (N51 takes in N51ZZZZZ and everything below).
QString RangeTop(const QString &high);

// The next word of text from position (1-based, advanced past the word and
// one separator). False, with an empty word, when no word is left.
bool NextWord(const QString &text, QChar separator, int &position, QString &word);

// The first word of text, separated by spaces (empty when there is none).
QString FirstWord(const QString &text);

// Trimming as the code forms do it: every character at or below the space.
QString TrimControl(const QString &text);

} // namespace icd
