/*
 * Keeps the program folder in a function-local static; an empty value means the executable's
 * folder.
 */
#include "app/programdir.h"

#include <QCoreApplication>

namespace {
QString &folder()
{
    static QString current;
    return current;
}
} // namespace

QString ProgramDir()
{
    return folder().isEmpty() ? QCoreApplication::applicationDirPath() : folder();
}

void SetProgramDir(const QString &path)
{
    folder() = path;
}
