/*
 * Checks on POSIX that a path names a readable regular file, and words each failure for the user.
 * stat looks at the name first. A regular file is then opened read-only without blocking and
 * checked again through fstat, so the answer describes the file that was actually opened.
 */
#include "core/inputfile.h"

#include "core/error.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests the type bits in turn; a type that none of the tests catches gets the general message.
QString kindProblem(const struct stat &info, const QString &shown)
{
    if (S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("%1 是資料夾,不是檔案").arg(shown);
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("%1 是具名管道(FIFO),不是一般檔案").arg(shown);
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("%1 是裝置,不是一般檔案").arg(shown);
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("%1 是通訊端(socket),不是一般檔案").arg(shown);
    return QStringLiteral("%1 不是一般檔案").arg(shown);
}

// Maps errno to a message. ENAMETOOLONG shows only the first 200 characters and an ellipsis, so a
// huge path does not fill the message box.
QString errnoProblem(int error, const QString &shown)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("找不到檔案:%1").arg(shown);
    case ELOOP:
        return QStringLiteral("%1 是循環的符號連結,找不到它指向的檔案").arg(shown);
    case EACCES:
    case EPERM:
        return QStringLiteral("沒有權限讀取檔案 %1").arg(shown);
    case ENAMETOOLONG:
        return QStringLiteral("檔案路徑太長:%1").arg(shown.left(200) + QStringLiteral("…"));
    default:
        return QStringLiteral("無法讀取檔案 %1(%2)").arg(shown, QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace

namespace icd {

QString InputFileProblem(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty())
        return QStringLiteral("沒有指定檔案");
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return errnoProblem(errno, shown);
    if (QString kind = kindProblem(info, shown); !kind.isEmpty())
        return kind;
    // Opened without waiting, and looked at again through the descriptor:
    // the name may have been given to a pipe since.
    const int file = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0)
        return errnoProblem(errno, shown);
    // The descriptor is closed whether or not fstat succeeds.
    QString problem = ::fstat(file, &info) == 0 ? kindProblem(info, shown) : errnoProblem(errno, shown);
    ::close(file);
    return problem;
}

} // namespace icd
