#include "tools/interruptcleanup.h"

#include <QFile>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int interrupts[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(interrupts)];
// Read by the handler: only what is safe there.
char pathToRemove[4096];
volatile sig_atomic_t armed = 0;

void onInterrupt(int signal)
{
    if (armed)
        ::unlink(pathToRemove);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const size_t length = qMin(size_t(name.size()), sizeof pathToRemove - 1);
    std::memcpy(pathToRemove, name.constData(), length);
    pathToRemove[length] = '\0';
    armed = 1;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(interrupts); ++i)
        sigaction(interrupts[i], &action, &previous[i]);
}

RemoveOnInterrupt::~RemoveOnInterrupt()
{
    for (size_t i = 0; i < std::size(interrupts); ++i)
        sigaction(interrupts[i], &previous[i], nullptr);
    armed = 0;
}
