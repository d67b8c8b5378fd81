/*
 * Registers and removes the SQL function icd_fold, which passes text through icd::FoldUtf8 and
 * returns any other value unchanged.
 */
#include "db/foldfunction.h"

#include "core/textfold.h"

#include <sqlite3.h>

namespace {

void fold(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, values[0]);
        return;
    }
    const QByteArrayView text(reinterpret_cast<const char *>(sqlite3_value_text(values[0])),
                              sqlite3_value_bytes(values[0]));
    const QByteArray folded = icd::FoldUtf8(text);
    // SQLITE_TRANSIENT makes the engine copy the result, since folded is freed on return.
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

bool AddFoldFunction(sqlite3 *db)
{
    return sqlite3_create_function(db, "icd_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fold, nullptr,
                                   nullptr)
           == SQLITE_OK;
}

void RemoveFoldFunction(sqlite3 *db)
{
    // Registering the name and argument count with no callbacks removes it.
    sqlite3_create_function(db, "icd_fold", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
}
