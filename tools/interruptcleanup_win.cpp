#include "tools/interruptcleanup.h"

#include <windows.h>

// Windows: Ctrl+C, Ctrl+Break and the console's closing reach a handler
// on a thread of its own, which removes the file and lets the default
// handler end the tool.

namespace {

wchar_t pathToRemove[32768];
volatile LONG armed = 0;

BOOL WINAPI onInterrupt(DWORD)
{
    if (armed)
        DeleteFileW(pathToRemove);
    return FALSE;
}

} // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const QString &path)
{
    const qsizetype length = qMin<qsizetype>(path.size(), std::size(pathToRemove) - 1);
    path.left(length).toWCharArray(pathToRemove);
    pathToRemove[length] = L'\0';
    armed = 1;
    SetConsoleCtrlHandler(onInterrupt, TRUE);
}

RemoveOnInterrupt::~RemoveOnInterrupt()
{
    SetConsoleCtrlHandler(onInterrupt, FALSE);
    armed = 0;
}
