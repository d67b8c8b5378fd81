#pragma once

#include <QString>
#include <functional>

class CodeDatabase;
class QTableView;
struct SearchCriteria;

// The ICD-9 codes through which a result row was found: those that map to
// the row's code and begin as the typed ICD-9 code does (all that map to it
// when only ICD-9 name words were typed). Empty when none does; says so
// when the mapping cannot be read.
QString FoundThroughIcd9Tip(const CodeDatabase &database, const QString &icd10, const QString &typedIcd9);

// Shows that tip over every row of the grid while its result came from a
// search with an ICD-9 criterion; criteria() is asked as each result
// arrives.
void ShowIcd9OriginOnRows(QTableView *grid, const CodeDatabase &database, std::function<SearchCriteria()> criteria);
