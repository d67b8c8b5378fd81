#pragma once

#include <QString>

namespace icd {

// The file's address for the engine, opened immutable: the engine takes no
// lock and writes nothing beside the file (no -wal, -shm or journal), so a
// reader neither waits for another program nor leaves files behind, even in
// a read-only folder. Open it with SQLITE_OPEN_URI.
QString ImmutableFileAddress(const QString &path);

} // namespace icd
