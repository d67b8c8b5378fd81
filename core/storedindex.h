#pragma once

#include "core/contentdigest.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_blob;

namespace icd {

// The indexes the data tool works out when it builds a database, kept in a
// table of their own beside the code tables, so that the program loads them
// instead of sorting and listing at every start. Each is stored with the
// format it was written in and the digest of the rows it was made from; the
// program takes it only when both match what it reads itself, and works the
// index out as before otherwise (a file made elsewhere, rows changed since,
// another format). The body's own digest catches a damaged body.

// Thrown while reading a stored index that cannot be taken: the caller
// works the index out from the rows instead.
struct StoredIndexUnusable {};

// One index's body: arrays of plain values one after another, each with
// its size in bytes first.
class StoredIndexWriter final {
public:
    template <class T>
    void add(const std::vector<T> &values)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        addBytes(values.data(), values.size() * sizeof(T));
    }
    void add(const QString &text) { addBytes(text.utf16(), std::size_t(text.size()) * sizeof(char16_t)); }
    void add(const QByteArray &bytes) { addBytes(bytes.constData(), std::size_t(bytes.size())); }
    void addBytes(const void *data, std::size_t size);
    const QByteArray &body() const { return m_body; }

private:
    QByteArray m_body;
};

// Writes an index into the table (made when missing), in place of one of
// the same name. Throws icd::Error when it cannot.
void WriteStoredIndex(sqlite3 *db, const char *name, quint32 format, quint64 rowsDigest, const QByteArray &body);

// Reads back, array by array straight into their place, the index of that
// name stored in that format for rows with that digest. Throws
// StoredIndexUnusable when there is none, when an array is not the size it
// should be, and when the body turns out damaged.
class StoredIndexReader final {
public:
    StoredIndexReader(sqlite3 *db, const char *name, quint32 format, quint64 rowsDigest);
    // The same for rows of any digest, for a caller that reads the body
    // while the rows are still being read: it compares rowsDigest() itself.
    StoredIndexReader(sqlite3 *db, const char *name, quint32 format);
    ~StoredIndexReader();
    StoredIndexReader(const StoredIndexReader &) = delete;
    StoredIndexReader &operator=(const StoredIndexReader &) = delete;

    template <class T>
    void read(std::vector<T> &values)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::size_t size = nextSize(sizeof(T));
        values.resize(size / sizeof(T));
        readBytes(values.data(), size);
    }
    void read(QString &text)
    {
        text.resize(qsizetype(nextSize(sizeof(char16_t)) / sizeof(char16_t)));
        readBytes(text.data(), std::size_t(text.size()) * sizeof(char16_t));
    }
    void read(QByteArray &bytes)
    {
        bytes.resize(qsizetype(nextSize(1)));
        readBytes(bytes.data(), std::size_t(bytes.size()));
    }
    // The whole body read and undamaged, or StoredIndexUnusable.
    void finish();
    // The digest of the rows the index was made from.
    quint64 rowsDigest() const { return m_rowsDigest; }

private:
    void open(sqlite3 *db, const char *name, quint32 format, const quint64 *rowsDigest);
    std::size_t nextSize(std::size_t unit);
    void readBytes(void *into, std::size_t size);

    sqlite3_blob *m_blob = nullptr;
    std::size_t m_size = 0;
    std::size_t m_at = 0;
    quint64 m_bodyDigest = 0;
    quint64 m_rowsDigest = 0;
    ContentDigest m_digest;
};

} // namespace icd
