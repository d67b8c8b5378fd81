/*
 * Registers icd_fold on the connection, then rewrites four stored name columns in place wherever
 * folding changes them, returning the total number of names changed.
 */
#include "tools/storednames.h"

#include "db/foldfunction.h"
#include "tools/importreport.h"

#include <sqlite3.h>
#include <string>

int FoldStoredNames(sqlite3 *db)
{
    if (!AddFoldFunction(db))
        throw InputError({}, 0, QString::fromUtf8(sqlite3_errmsg(db)));
    const char *columns[][2] = {{"ICD10", "ICD10_CNAME"}, {"ICD10", "ICD10_ENAME"},
                                {"ICD9", "ICD9_NAME"},    {"ICD9", "ICD9_NAME2"}};
    int changed = 0;
    for (const auto &[table, column] : columns) {
        // A binary comparison: the columns ignore letter case, NFC does not.
        const std::string sql = std::string("UPDATE ") + table + " SET " + column + " = icd_fold(" + column
                                + ") WHERE " + column + " <> icd_fold(" + column + ") COLLATE BINARY";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw InputError({}, 0, QString::fromUtf8(sqlite3_errmsg(db)));
        // sqlite3_changes reports only the latest UPDATE, so each column's count is added; a row
        // with two changed names counts twice.
        changed += sqlite3_changes(db);
    }
    return changed;
}
