#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Tips for users who know the old ICD-9 codes: what a typed ICD-9 code is
// called, and which ICD-9 codes map to an ICD-10 code, so that a
// conversion can be checked. Both read the database; a tip that cannot be
// read says so.

class CodeDatabase;
class QSqlQuery;

// The ICD-9 code that the typed text names, written with or without its
// dot, with its English and Chinese names; empty when there is no such
// code.
QString Icd9CodeTip(const CodeDatabase &database, const QString &typed);

// The ICD-9 codes that the mapping leads to the ICD-10 code from, one a
// line with its name; says so when none does, empty for an empty code.
QString MappedIcd9Tip(const CodeDatabase &database, const QString &icd10);

// The ICD-9 codes of a mapping query's rows (ICD-9 code, English name,
// Chinese name), each once and only those keep accepts, one a line with its
// name: at most mostLines, then how many in all. Empty when none is.
QStringList MappedIcd9Lines(QSqlQuery &query, int mostLines, const std::function<bool(const QString &icd9)> &keep);
