/*
 * Decides whether an existing output path may be replaced, throwing InputError with the reason
 * when not. CheckOutputPath looks at the path itself and, for a link, at what it points to.
 * isCodeDatabase sniffs the first bytes and, for SQLite, asks hasCodeTable for an ICD10 table.
 */
#include "tools/outputpath.h"

#include "core/codetables.h"
#include "core/fileaddress.h"
#include "tools/filesystem.h"
#include "tools/importreport.h"

#include <QFile>
#include <sqlite3.h>

namespace {

// Any failure to open, prepare or step counts as no table. db is closed even when opening failed,
// since SQLite can return a handle then, and finalize and close both accept null.
bool hasCodeTable(const QString &path)
{
    sqlite3 *db = nullptr;
    bool found = false;
    if (sqlite3_open_v2(icd::ImmutableFileAddress(path).toUtf8().constData(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ICD10' COLLATE NOCASE",
                               -1, &statement, nullptr) == SQLITE_OK)
            found = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return found;
}

bool isCodeDatabase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(32);
    switch (icd::DatabaseFileKindOf(head)) {
    // An Access file is accepted on its header alone.
    case icd::DatabaseFileKind::Access:
        return true;
    case icd::DatabaseFileKind::SQLite:
        return hasCodeTable(path);
    case icd::DatabaseFileKind::Other:
        break;
    }
    return false;
}

} // namespace

void CheckOutputPath(const QString &output, const QStringList &inputs, bool force)
{
    const PathStatus target = StatusOf(output, false);
    if (!target.exists)
        return; // nothing there yet
    const auto refuse = [&](const QString &why) { throw InputError{output, 0, why}; };
    // A dangling link keeps the link's own status, so it is judged as the link itself.
    PathStatus followed = target;
    if (target.isLink) {
        followed = StatusOf(output, true);
        if (!followed.exists)
            followed = target;
    }
    // The same-file, folder and non-regular checks all run before force is read, so force never
    // overrides them.
    for (const QString &input : inputs) {
        if (IsSameFile(output, input))
            refuse(QStringLiteral("輸出檔也是輸入檔(%1);請指定另一個輸出檔").arg(input));
    }
    if (followed.isFolder)
        refuse(QStringLiteral("輸出位置是資料夾;請指定檔名"));
    if (!followed.isRegular)
        refuse(QStringLiteral("輸出位置不是一般檔案(是裝置或具名管道),不會動它"));
    if (force)
        return;
    if (target.isLink)
        refuse(QStringLiteral("輸出位置是符號連結,新的資料庫會取代它;"
                              "確定要取代請加上 --force"));
    // An empty existing file may be overwritten; a non-empty one must read as a code database.
    if (target.size > 0 && !isCodeDatabase(output))
        refuse(QStringLiteral("輸出檔已存在,且不是代碼資料庫;確定要取代請加上 --force"));
}
