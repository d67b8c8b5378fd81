#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the quick search sees text: typed queries and stored names pass
// through the same folds, so that a name is found however it is typed.
namespace quick {

// NFC, full-width letters and digits to ASCII, lower case, and the
// character variants the names do not use mapped to the ones they do
// (皰 → 疱). Names and queries both go through it.
QString FoldText(const QString &text);

// Simplified characters to traditional ones, for a query typed on a
// simplified keyboard; the text is returned as it is when the converter is
// not there.
QString ToTraditional(const QString &text);

// True for a character of a Chinese name (CJK ideographs).
bool IsChineseCharacter(char32_t c);

// The English words of a folded text (runs of ASCII letters and digits and
// of other non-Chinese letters), each in British-to-American spelling.
QList<QByteArray> EnglishWords(const QString &folded);

// British spellings folded into the American ones the names use
// (oedema → edema, tumour → tumor, haemorrhage → hemorrhage).
QByteArray AmericanSpelling(const QByteArray &word);

// The stem a word shares with its inflections and derived forms
// (diabetes, diabetic → diabet; nevus, nevi → nev; injuries, injury → injur).
QByteArray WordStem(const QByteArray &word);

// Edit distance with a swap of neighbours counted as one edit; any value
// above limit is returned as limit + 1.
int EditDistance(const QByteArray &a, const QByteArray &b, int limit);

// Words that say nothing of a disease on their own (of, the, unspecified).
bool IsFillerWord(const QByteArray &word);

// Characters of a Chinese name that say nothing on their own (之, 的, 性).
bool IsFillerCharacter(char32_t c);

} // namespace quick
