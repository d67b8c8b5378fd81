#pragma once

#include <QString>
#include <QStringView>

// Text is measured as its length in Big5, the encoding the question bank,
// the outline and the quiz's font sizes count in: one byte for an ASCII
// character, two for any other (a surrogate pair is one character, and so
// is a lone surrogate). Cuts by these counts never split a character.

namespace icd {

int Big5Length(QStringView text);

// The longest start of text at most bytes long.
QString LeftBig5(QStringView text, int bytes);

// The characters that begin at or after byte `from` and end within
// `maxBytes` bytes from there. A character that straddles `from` is
// dropped with the bytes before it.
QString Big5Mid(QStringView text, int from, int maxBytes);

// The character that covers byte `at`, or an empty string past the end.
QString Big5CharAt(QStringView text, int at);

} // namespace icd
