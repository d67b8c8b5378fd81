/*
 * Removes up to two files when SIGINT, SIGTERM or SIGHUP arrives, then lets the signal end the
 * process as it would have. The paths live in fixed static buffers, filled before the handler is
 * installed, so the handler needs no allocation and calls only unlink, signal and raise. The
 * constructor fills the slots and installs the handler. createRemoved fills an empty slot while
 * the signals are blocked, and the destructor puts back the earlier handlers.
 */
#include "tools/interruptcleanup.h"

#include <QFile>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int interrupts[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(interrupts)];
bool handled[std::size(interrupts)];
// Read by the handler: only what is safe there.
constexpr size_t pathCount = 2;
char pathsToRemove[pathCount][4096];
volatile sig_atomic_t armed = 0;

void onInterrupt(int signal)
{
    if (armed) {
        for (const char *path : pathsToRemove) {
            if (path[0] != '\0')
                ::unlink(path);
        }
    }
    // The default action is restored and the signal raised again, so once the files are gone the
    // process ends with the signal's own status.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void keep(size_t slot, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // A path longer than the buffer is cut to 4095 bytes plus the terminating NUL.
    const size_t length = qMin(size_t(name.size()), sizeof pathsToRemove[slot] - 1);
    std::memcpy(pathsToRemove[slot], name.constData(), length);
    pathsToRemove[slot][length] = '\0';
}

} // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const QStringList &paths)
{
    for (size_t i = 0; i < pathCount; ++i)
        keep(i, paths.value(qsizetype(i)));
    // Armed before any handler is installed.
    armed = 1;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(interrupts); ++i) {
        // nohup and the like start the tool with the signal ignored, so that
        // it outlives its terminal: that choice is kept.
        handled[i] = sigaction(interrupts[i], nullptr, &previous[i]) == 0 && previous[i].sa_handler != SIG_IGN;
        if (handled[i])
            sigaction(interrupts[i], &action, nullptr);
    }
}

RemoveOnInterrupt::~RemoveOnInterrupt()
{
    for (size_t i = 0; i < std::size(interrupts); ++i) {
        if (handled[i])
            sigaction(interrupts[i], &previous[i], nullptr);
    }
    armed = 0;
}

QString RemoveOnInterrupt::createRemoved(const std::function<QString()> &create)
{
    sigset_t blocked, before;
    sigemptyset(&blocked);
    for (const int signal : interrupts)
        sigaddset(&blocked, signal);
    // While these signals are blocked the handler cannot run with a slot half copied, or before
    // the new file's path is recorded. A signal that arrives meanwhile waits until the mask is
    // restored.
    sigprocmask(SIG_BLOCK, &blocked, &before);
    QString path;
    try {
        path = create();
    } catch (...) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        throw;
    }
    // The first empty slot takes the path. With both slots full, the path is not kept.
    for (size_t i = 0; i < pathCount; ++i) {
        if (pathsToRemove[i][0] == '\0') {
            keep(i, path);
            break;
        }
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return path;
}
