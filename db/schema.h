#pragma once

#include <QString>

// The tables of a code database: ICD10, ICD9, CM, and SOURCES, which
// records where the data came from. Text columns ignore letter case, as the
// program's comparisons and LIKE patterns expect.
QString CodeDatabaseSchema();
