#pragma once

#include "tools/importreport.h"

class GatheredRows;

// An Access file of earlier software holding the tables ICD10, ICD9 and CM
// (and possibly SOURCES): its rows as they are, with codes put into normal
// form and the flag into Y or N.
void ImportAccessDatabase(const QString &path, const QString &edition, GatheredRows &tables, const Progress &progress);
