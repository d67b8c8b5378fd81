/*
 * Temporary files are kept in one process-wide list and deleted by a single atexit handler.
 * WriteFuzzFile names each file by process id and suffix, so each run overwrites the same file.
 * EnsureFuzzApplication creates a QCoreApplication only when none exists.
 */
#include "fuzz/fuzzsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdlib>

namespace {

QStringList &filesToRemove()
{
    static QStringList files;
    return files;
}

void removeFiles()
{
    for (const QString &path : filesToRemove())
        QFile::remove(path);
}

} // namespace

void RemoveAtExit(const QString &path)
{
    // The handler is registered only once, because the list is empty only before the first path
    // goes in.
    if (filesToRemove().isEmpty())
        std::atexit(removeFiles);
    if (!filesToRemove().contains(path))
        filesToRemove() << path;
}

QString WriteFuzzFile(const uint8_t *data, size_t size, const QString &suffix)
{
    const QString path = QDir::temp().filePath(
        QStringLiteral("icd-fuzz-%1%2").arg(QCoreApplication::applicationPid()).arg(suffix));
    RemoveAtExit(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

void EnsureFuzzApplication()
{
    if (QCoreApplication::instance())
        return;
    // Static, because QCoreApplication keeps argc and argv by reference for as long as it lives.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}
