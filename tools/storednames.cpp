#include "tools/storednames.h"

#include "core/textfold.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

// The SQL function fold(text): the text folded, NULL kept.
void foldFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const QByteArray folded = icd::FoldUtf8(QByteArrayView(text, sqlite3_value_bytes(arguments[0])));
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

int FoldStoredNames(sqlite3 *db)
{
    if (sqlite3_create_function(db, "icd_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldFunction, nullptr,
                                nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const char *columns[][2] = {{"ICD10", "ICD10_CNAME"}, {"ICD10", "ICD10_ENAME"},
                                {"ICD9", "ICD9_NAME"},    {"ICD9", "ICD9_NAME2"}};
    int changed = 0;
    for (const auto &[table, column] : columns) {
        // A binary comparison: the columns ignore letter case, NFC does not.
        const std::string sql = std::string("UPDATE ") + table + " SET " + column + " = icd_fold(" + column
                                + ") WHERE " + column + " <> icd_fold(" + column + ") COLLATE BINARY";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        changed += sqlite3_changes(db);
    }
    return changed;
}
