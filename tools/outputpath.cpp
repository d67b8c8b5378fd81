#include "tools/outputpath.h"

#include "core/codetables.h"
#include "core/fileaddress.h"
#include "tools/importreport.h"

#include <QFile>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

bool sameFile(const struct stat &a, const QString &path)
{
    struct stat b;
    return ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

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
    struct stat target;
    if (::lstat(QFile::encodeName(output).constData(), &target) != 0)
        return; // nothing there yet
    const auto refuse = [&](const QString &why) { throw InputError{output, 0, why}; };
    struct stat followed = target;
    if (S_ISLNK(target.st_mode) && ::stat(QFile::encodeName(output).constData(), &followed) != 0)
        followed = target;
    for (const QString &input : inputs) {
        if (sameFile(followed, input))
            refuse(QStringLiteral("the output is also an input (%1); give another output file").arg(input));
    }
    if (S_ISDIR(followed.st_mode))
        refuse(QStringLiteral("the output is a folder; give a file name"));
    if (!S_ISREG(followed.st_mode))
        refuse(QStringLiteral("the output is not a regular file (a device or a pipe); it is left alone"));
    if (force)
        return;
    if (S_ISLNK(target.st_mode))
        refuse(QStringLiteral("the output is a symbolic link, which the new database would replace; "
                              "give --force to replace it"));
    if (target.st_size > 0 && !isCodeDatabase(output))
        refuse(QStringLiteral("the output exists and is not a code database; give --force to replace it"));
}
