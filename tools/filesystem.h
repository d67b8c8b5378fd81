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

// Creates a new empty file beside target, under a name no other file
// has (target's name, a random part and ".part"), with the permissions a
// new file gets; returns its name. Throws InputError.
QString CreateFileBeside(const QString &target);

// Puts the finished file temporary in target's place, on the disk before
// it takes the name: a crash leaves the old file or the whole new one.
// Throws InputError.
void CommitFile(const QString &temporary, const QString &target);
