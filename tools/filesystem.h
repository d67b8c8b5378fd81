#pragma once

#include <QString>

// The few file operations of the data tool that each platform does its own
// way (filesystem_posix.cpp, filesystem_win.cpp).

struct PathStatus {
    bool exists = false;
    bool isLink = false;
    bool isFolder = false;
    bool isRegular = false;
    qint64 size = 0;
};

// What is at path: the link itself when it is a symbolic link
// (followLinks false), or what the link leads to.
PathStatus StatusOf(const QString &path, bool followLinks);

// True when both paths lead to the same file, by any spelling or link.
bool IsSameFile(const QString &a, const QString &b);

// Puts the finished file temporary in target's place, on the disk before
// it takes the name: a crash leaves the old file or the whole new one.
// Throws std::runtime_error.
void CommitFile(const QString &temporary, const QString &target);
