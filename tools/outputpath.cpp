#include "tools/outputpath.h"

#include "core/codetables.h"
#include "tools/filesystem.h"
#include "tools/importreport.h"

#include <QFile>
#include <QUrl>
#include <sqlite3.h>

namespace {

bool hasCodeTable(const QString &path)
{
    QUrl url = QUrl::fromLocalFile(path);
    url.setQuery(QStringLiteral("immutable=1"));
    sqlite3 *db = nullptr;
    bool found = false;
    if (sqlite3_open_v2(url.toString(QUrl::FullyEncoded).toUtf8().constData(), &db,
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
    PathStatus followed = target;
    if (target.isLink) {
        followed = StatusOf(output, true);
        if (!followed.exists)
            followed = target;
    }
    for (const QString &input : inputs) {
        if (IsSameFile(output, input))
            refuse(QStringLiteral("the output is also an input (%1); give another output file").arg(input));
    }
    if (followed.isFolder)
        refuse(QStringLiteral("the output is a folder; give a file name"));
    if (!followed.isRegular)
        refuse(QStringLiteral("the output is not a regular file (a device or a pipe); it is left alone"));
    if (force)
        return;
    if (target.isLink)
        refuse(QStringLiteral("the output is a symbolic link, which the new database would replace; "
                              "give --force to replace it"));
    if (target.size > 0 && !isCodeDatabase(output))
        refuse(QStringLiteral("the output exists and is not a code database; give --force to replace it"));
}
