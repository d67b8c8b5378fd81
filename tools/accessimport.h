#pragma once

#include "tools/importreport.h"

class CodeTables;

// An Access file of earlier software holding the tables ICD10, ICD9 and CM
// (and possibly SOURCES): its rows as they are, with codes put into normal
// form and the flag into Y or N.
void ImportAccessDatabase(const QString &path, const QString &edition, CodeTables &tables, const Progress &progress);
