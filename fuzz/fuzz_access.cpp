// Access files: opened through libmdb, checked for the code tables and
// their rows copied into an in-memory database, as the child reader of the
// program and of the data tool does, here in this process so that a fault
// in libmdb shows.

#include "fuzz/fuzzsupport.h"
#include "core/error.h"
#include "db/accessreader.h"

#include <sqlite3.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteFuzzFile(data, size, QStringLiteral(".mdb"));
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    try {
        CopyAccessCodeTables(path, db);
    } catch (const icd::Error &) {
    }
    sqlite3_close(db);
    return 0;
}
