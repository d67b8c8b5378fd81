#pragma once

#include <QString>

// Normal forms of codes in the database: ICD-10-CM without a dot, upper
// case, trimmed; ICD-9-CM upper case with a dot after the third character
// whenever it is longer than three (E8889 -> E88.89), the form the
// program's ICD-9 code search builds from what the user types.
QString NormalIcd10Code(const QString &code);
QString NormalIcd9Code(const QString &code);

// Whether a code in normal form looks like a code of its classification.
bool IsIcd10Code(const QString &normal);
bool IsIcd9Code(const QString &normal);

// Whether a source's code had to be changed beyond the dot convention of
// its format (letter case, spaces, a dot in another place).
bool Icd10CodeChanged(const QString &raw, const QString &normal);
bool Icd9CodeChanged(const QString &raw, const QString &normal);
