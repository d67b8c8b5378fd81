#include "tools/interruptcleanup.h"

#include <windows.h>

// Windows: Ctrl+C, Ctrl+Break and the console's closing reach a handler
// on a thread of its own, which removes the files and lets the default
// handler end the tool.

namespace {

constexpr qsizetype pathCount = 2;
wchar_t pathsToRemove[pathCount][32768];
volatile LONG armed = 0;

BOOL WINAPI onInterrupt(DWORD)
{
    if (armed) {
        for (const wchar_t *path : pathsToRemove) {
            if (path[0] != L'\0')
                DeleteFileW(path);
        }
    }
    return FALSE;
}

void keep(qsizetype slot, const QString &path)
{
    const qsizetype length = qMin<qsizetype>(path.size(), std::size(pathsToRemove[slot]) - 1);
    path.left(length).toWCharArray(pathsToRemove[slot]);
    pathsToRemove[slot][length] = L'\0';
}

} // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const QStringList &paths)
{
    for (qsizetype i = 0; i < pathCount; ++i)
        keep(i, paths.value(i));
    armed = 1;
    SetConsoleCtrlHandler(onInterrupt, TRUE);
}

RemoveOnInterrupt::~RemoveOnInterrupt()
{
    SetConsoleCtrlHandler(onInterrupt, FALSE);
    armed = 0;
}

QString RemoveOnInterrupt::createRemoved(const std::function<QString()> &create)
{
    const QString path = create();
    for (qsizetype i = 0; i < pathCount; ++i) {
        if (pathsToRemove[i][0] == L'\0') {
            keep(i, path);
            break;
        }
    }
    return path;
}
