#include "tools/filesystem.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

PathStatus StatusOf(const QString &path, bool followLinks)
{
    struct stat info;
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return {};
    return {true, S_ISLNK(info.st_mode), S_ISDIR(info.st_mode), S_ISREG(info.st_mode), qint64(info.st_size)};
}

bool IsSameFile(const QString &a, const QString &b)
{
    struct stat first, second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

void CommitFile(const QString &temporary, const QString &target)
{
    const QByteArray from = QFile::encodeName(temporary);
    const int file = ::open(from.constData(), O_RDONLY);
    if (file < 0 || ::fsync(file) != 0) {
        if (file >= 0)
            ::close(file);
        throw std::runtime_error("cannot write the new database " + temporary.toStdString());
    }
    ::close(file);
    if (std::rename(from.constData(), QFile::encodeName(target).constData()) != 0)
        throw std::runtime_error("cannot move the new database onto " + target.toStdString() + ": "
                                 + std::strerror(errno));
}
