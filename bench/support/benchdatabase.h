#pragma once

#include <QString>

// Opens the shared connection on the database a benchmark measures; false,
// with the reason printed, when it cannot.
bool OpenBenchDatabase(const QString &path);
