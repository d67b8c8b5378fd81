// Access files: opened through libmdb, checked for the code tables and
// copied into an in-memory database, as the program's child reader and the
// data tool do, in this process so that a fault in libmdb shows here.

#include "fuzz/fuzzsupport.h"
#include "core/codetables.h"
#include "db/accessreader.h"
#include "tools/accessimport.h"
#include "tools/codetables.h"

#include <sqlite3.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteFuzzFile(data, size, QStringLiteral(".mdb"));
    {
        CodeTables tables;
        try {
            ImportAccessDatabase(path, QString(), tables, nullptr);
        } catch (const icd::Error &) {
        }
    }
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, icd::CodeDatabaseSchema().toUtf8().constData(), nullptr, nullptr, nullptr);
    try {
        CopyAccessCodeTables(path, db);
    } catch (const icd::Error &) {
    }
    sqlite3_close(db);
    return 0;
}
