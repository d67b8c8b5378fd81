#include "bench/support/benchdatabase.h"

#include "core/error.h"
#include "db/codedatabase.h"

#include <QFileInfo>
#include <cstdio>

bool OpenBenchDatabase(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "no database at %s\n", qPrintable(path));
        return false;
    }
    try {
        OpenCodeDatabase(path);
    } catch (const icd::Error &error) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), error.what());
        return false;
    }
    return true;
}
