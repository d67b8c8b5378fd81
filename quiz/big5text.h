#pragma once

#include <QString>
#include <QStringView>

// The question bank and the quiz window count text as Big5 bytes: one for
// an ASCII character, two for any other. Cuts by these counts never split
// a character.

int Big5Length(QStringView text);

// The characters that begin at or after byte `from` and end within
// `maxBytes` bytes from there. A character that straddles `from` is
// dropped with the bytes before it.
QString Big5Mid(QStringView text, int from, int maxBytes);

// The character that covers byte `at`, or an empty string past the end.
QString Big5CharAt(QStringView text, int at);
