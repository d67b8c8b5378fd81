/*
 * Checks on Windows, through QFileInfo, that a path is an existing regular file. It then opens the
 * file once to prove it can be read; the QFile closes it when it goes out of scope.
 */
#include "core/inputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace icd {

QString InputFileProblem(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty())
        return QStringLiteral("沒有指定檔案");
    // Pipes and devices are reached through \\.\ names; no reader waits on one.
    if (shown.startsWith(QStringLiteral("\\\\.\\")) || shown.startsWith(QStringLiteral("\\\\?\\pipe\\"),
                                                                       Qt::CaseInsensitive))
        return QStringLiteral("%1 是裝置或具名管道,不是一般檔案").arg(shown);
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("找不到檔案:%1").arg(shown);
    if (info.isDir())
        return QStringLiteral("%1 是資料夾,不是檔案").arg(shown);
    if (!info.isFile())
        return QStringLiteral("%1 不是一般檔案").arg(shown);
    QFile file(path);
    // Qt's error text says why a denied or failed open failed.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("無法讀取檔案 %1(%2)").arg(shown, file.errorString());
    return {};
}

} // namespace icd
