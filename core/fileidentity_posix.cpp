/*
 * Reads the identity through stat on POSIX.
 */
#include "core/fileidentity.h"

#include <sys/stat.h>

namespace icd {

namespace {

FileIdentity identityOf(const struct stat &info)
{
    // Whole nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

} // namespace

std::optional<FileIdentity> IdentityOfOpenFile(const QFile &file)
{
    struct stat info;
    if (file.handle() < 0 || ::fstat(file.handle(), &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

std::optional<FileIdentity> IdentityOfFileAt(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

} // namespace icd
