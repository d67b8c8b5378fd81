#pragma once

#include <QString>

struct sqlite3;

// A read-only connection of its own to the tables of the shared one, for a
// thread that reads them while the windows go on reading theirs. Open it
// with the address CodeDatabase::address() gives on the GUI thread; use it on
// one thread at a time (the engine takes no lock of its own on it).
class ReaderConnection final {
public:
    // Throws icd::Error, a Chinese sentence then the engine's text, when the
    // address cannot be opened, or a Chinese sentence when the file at the
    // address is no longer the one the address was made for.
    explicit ReaderConnection(const QString &address);
    ~ReaderConnection();
    ReaderConnection(const ReaderConnection &) = delete;
    ReaderConnection &operator=(const ReaderConnection &) = delete;

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};
