#pragma once

#include "tests/support/testsupport.h"

#include <QString>

// Opens TestDatabase() on the database a benchmark measures; false,
// with the reason printed, when it cannot.
bool OpenBenchDatabase(const QString &path);

namespace benchmark {
class State;
}
// The same inside a benchmark: it is skipped with an error when the
// database does not open.
bool OpenBenchDatabase(const QString &path, benchmark::State &state);
