/*
 * Reads file status and identity, creates a temporary file beside a target and commits it, all
 * through POSIX calls on the path as QFile::encodeName encodes it. CreateFileBeside and CommitFile
 * work as a pair. The first makes an empty, uniquely named file in the target's folder. The caller
 * fills it, and the second flushes it and renames it over the target. Because the file starts in
 * the target's own folder, both stay on one file system, so the rename can replace the target in
 * one step.
 */
#include "tools/filesystem.h"

#include "tools/importreport.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PathStatus StatusOf(const QString &path, bool followLinks)
{
    struct stat info;
    const QByteArray name = QFile::encodeName(path);
    // lstat reports the link itself and stat what it leads to. Any failure, a missing path or one
    // that cannot be read, yields an all-false status with size 0.
    if ((followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return {};
    return {true, S_ISLNK(info.st_mode), S_ISDIR(info.st_mode), S_ISREG(info.st_mode), qint64(info.st_size)};
}

bool IsSameFile(const QString &a, const QString &b)
{
    struct stat first, second;
    // Device and inode together name one file. Either path that cannot be stat'ed makes the answer
    // false.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

QString CreateFileBeside(const QString &target)
{
    QByteArray name = QFile::encodeName(target) + ".XXXXXX.part";
    // The 5 is the length of ".part": mkstemps replaces the six X before that suffix inside name's
    // own buffer, so afterwards name holds the file actually created.
    const int file = ::mkstemps(name.data(), 5);
    if (file < 0)
        throw InputError(target, 0, QStringLiteral("無法在這個資料夾建立暫存檔:%1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    // mkstemps makes it readable by its owner only; a database is as
    // readable as any file the user makes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file, 0666 & ~mask);
    ::close(file);
    return QFile::decodeName(name);
}

void CommitFile(const QString &temporary, const QString &target)
{
    const QByteArray from = QFile::encodeName(temporary);
    const int file = ::open(from.constData(), O_RDONLY);
    // The fsync comes before the rename, so the contents reach the disk before the new name points
    // at them.
    if (file < 0 || ::fsync(file) != 0) {
        if (file >= 0)
            ::close(file);
        throw InputError(temporary, 0, QStringLiteral("無法寫入新的資料庫"));
    }
    ::close(file);
    // rename replaces an existing target in one step.
    if (std::rename(from.constData(), QFile::encodeName(target).constData()) != 0)
        throw InputError(target, 0, QStringLiteral("無法把新的資料庫移到這裡:") + QString::fromLocal8Bit(std::strerror(errno)));
}
