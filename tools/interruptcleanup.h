#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// While one lives, an interrupt (SIGINT, SIGTERM, SIGHUP) removes the files
// at paths before the tool ends as the signal ends it: a half-written file
// or a lock of a build that is gone is never left behind. A signal that was
// ignored when the tool started (nohup) stays ignored. One at a time.
class RemoveOnInterrupt final {
public:
    explicit RemoveOnInterrupt(const QStringList &paths);
    ~RemoveOnInterrupt();
    RemoveOnInterrupt(const RemoveOnInterrupt &) = delete;
    RemoveOnInterrupt &operator=(const RemoveOnInterrupt &) = delete;

    // Runs create, which makes a file and returns its path, and removes that
    // file too on an interrupt; an interrupt that comes while it runs waits
    // until the path is known. Two paths in all.
    QString createRemoved(const std::function<QString()> &create);
};
