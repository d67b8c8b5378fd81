#pragma once

#include <QString>

// While one lives, an interrupt (SIGINT, SIGTERM, SIGHUP) removes the file
// at path before the tool ends as the signal ends it: a half-written file is
// never left behind. One at a time.
class RemoveOnInterrupt final {
public:
    explicit RemoveOnInterrupt(const QString &path);
    ~RemoveOnInterrupt();
    RemoveOnInterrupt(const RemoveOnInterrupt &) = delete;
    RemoveOnInterrupt &operator=(const RemoveOnInterrupt &) = delete;
};
