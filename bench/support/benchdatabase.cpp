/*
 * Opens the measured database through TestDatabase(). It checks first that the file exists, and it
 * turns an icd::Error thrown while opening into a message on stderr and a false result.
 */
#include "bench/support/benchdatabase.h"

#include "core/error.h"
#include "db/codedatabase.h"
#include "tests/support/testsupport.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>

bool OpenBenchDatabase(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "no database at %s\n", qPrintable(path));
        return false;
    }
    try {
        TestDatabase().open(path);
    } catch (const icd::Error &error) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), error.what());
        return false;
    }
    return true;
}

bool OpenBenchDatabase(const QString &path, benchmark::State &state)
{
    // The overload for use inside a benchmark adds only the skip, so a missing file and a failed
    // open both end the benchmark the same way.
    if (OpenBenchDatabase(path))
        return true;
    state.SkipWithError("the full database did not open");
    return false;
}
