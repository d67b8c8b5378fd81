#pragma once

#include <QFile>
#include <QString>
#include <optional>

namespace icd {

// What tells a file from another that has since taken its name: the file
// system's number for it, and its size and time of change, so that a file
// rewritten in place is told apart too.
struct FileIdentity {
    quint64 volume = 0;
    quint64 file = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds, or the platform's own unit

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// The identity of an open file, or of the file a path names now; nullopt
// when it cannot be read.
std::optional<FileIdentity> IdentityOfOpenFile(const QFile &file);
std::optional<FileIdentity> IdentityOfFileAt(const QString &path);

// The file's immutable address (see ImmutableFileAddress) that also names
// the file it was made for, so that a connection opened on it later can
// check that it reads that file and not another that took its place.
QString IdentifiedFileAddress(const QString &path, const FileIdentity &identity);

// Whether the address names the file it was made for (see
// IdentifiedFileAddress).
bool NamesIdentifiedFile(const QString &address);

// Throws icd::Error, in words for the user, when the address names a file
// and the file at its path is no longer the one it was made for. An
// address that names no file (a copy in memory, a plain path) passes.
void CheckAddressedFile(const QString &address);

} // namespace icd
