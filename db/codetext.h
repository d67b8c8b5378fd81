#pragma once

#include <QString>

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

// The next word of text from position (1-based, advanced past the word and
// one separator). False, with an empty word, when no word is left.
bool NextWord(const QString &text, QChar separator, int &position, QString &word);

// The first word of text, separated by spaces (empty when there is none).
QString FirstWord(const QString &text);

// Trimming as the code forms do it: every character at or below the space.
QString TrimControl(const QString &text);

// Length of text in Big5: 1 for an ASCII character, 2 for any other.
int Big5Length(const QString &text);

// The longest start of text at most bytes long in Big5; never splits a
// character.
QString LeftBig5(const QString &text, int bytes);
