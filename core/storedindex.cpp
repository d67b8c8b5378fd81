/*
 * Writes and reads the STORED_INDEXES table. The writer builds a body of records, each an 8-byte
 * size, then the bytes, then zeros up to a multiple of 8. WriteStoredIndex stores the body with
 * its name, format, rows digest and body digest. The reader checks the name, format and rows
 * digest when it opens. It then reads the records through a blob handle in the order they were
 * written, hashing every byte, padding included, so that finish can compare the result with the
 * stored body digest.
 */
#include "core/storedindex.h"

#include "core/error.h"

#include <sqlite3.h>

namespace icd {

namespace {

constexpr std::size_t alignment = 8;

// Bytes up to the next multiple of 8: size 13 gives 3, and size 16 gives 0.
std::size_t padding(std::size_t size)
{
    return (alignment - size % alignment) % alignment;
}

void check(sqlite3 *db, int result)
{
    // SQLITE_DONE and SQLITE_ROW pass, so step results go through the same check.
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        RaiseError(QStringLiteral("無法寫入索引：%1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

// One statement, finalized whatever happens.
class Statement {
public:
    // The prepare result is kept rather than thrown, so the writer raises icd::Error and the
    // reader StoredIndexUnusable from the same failure.
    Statement(sqlite3 *db, const char *sql) { m_result = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    int prepared() const { return m_result; }
    sqlite3_stmt *get() const { return m_statement; }

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_result;
};

} // namespace

void StoredIndexWriter::addBytes(const void *data, std::size_t size)
{
    // The size header is 8 bytes in host byte order; with the padding after the data, every record
    // starts on a multiple of 8.
    const quint64 header = size;
    m_body.append(reinterpret_cast<const char *>(&header), sizeof header);
    m_body.append(static_cast<const char *>(data), qsizetype(size));
    m_body.append(qsizetype(padding(size)), '\0');
}

void WriteStoredIndex(sqlite3 *db, const char *name, quint32 format, quint64 rowsDigest, const QByteArray &body)
{
    check(db, sqlite3_exec(db,
                           "CREATE TABLE IF NOT EXISTS STORED_INDEXES (NAME TEXT PRIMARY KEY, FORMAT INTEGER NOT NULL, "
                           "ROWS_DIGEST INTEGER NOT NULL, BODY_DIGEST INTEGER NOT NULL, BODY BLOB NOT NULL)",
                           nullptr, nullptr, nullptr));
    ContentDigest digest;
    // The digest covers the whole body, headers and padding included, just as the reader hashes
    // it.
    digest.add(body.constData(), std::size_t(body.size()));
    Statement insert(db, "INSERT OR REPLACE INTO STORED_INDEXES (NAME, FORMAT, ROWS_DIGEST, BODY_DIGEST, BODY) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)");
    check(db, insert.prepared());
    // SQLITE_STATIC makes no copy; name and body stay alive until the step below finishes.
    sqlite3_bind_text(insert.get(), 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert.get(), 2, format);
    // The unsigned digests are stored as signed 64-bit values and cast back when read.
    sqlite3_bind_int64(insert.get(), 3, sqlite3_int64(rowsDigest));
    sqlite3_bind_int64(insert.get(), 4, sqlite3_int64(digest.value()));
    sqlite3_bind_blob64(insert.get(), 5, body.constData(), sqlite3_uint64(body.size()), SQLITE_STATIC);
    check(db, sqlite3_step(insert.get()));
}

StoredIndexReader::StoredIndexReader(sqlite3 *db, const char *name, quint32 format, quint64 rowsDigest)
{
    open(db, name, format, &rowsDigest);
}

StoredIndexReader::StoredIndexReader(sqlite3 *db, const char *name, quint32 format)
{
    open(db, name, format, nullptr);
}

void StoredIndexReader::open(sqlite3 *db, const char *name, quint32 format, const quint64 *rowsDigest)
{
    sqlite3_int64 row = 0;
    {
        Statement table(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'STORED_INDEXES'");
        if (table.prepared() != SQLITE_OK || sqlite3_step(table.get()) != SQLITE_ROW)
            throw StoredIndexUnusable{};
        Statement stored(db, "SELECT rowid, FORMAT, ROWS_DIGEST, BODY_DIGEST FROM STORED_INDEXES WHERE NAME = ?1");
        if (stored.prepared() != SQLITE_OK)
            throw StoredIndexUnusable{};
        sqlite3_bind_text(stored.get(), 1, name, -1, SQLITE_STATIC);
        // A missing name and a different format both make the index unusable.
        if (sqlite3_step(stored.get()) != SQLITE_ROW || sqlite3_column_int64(stored.get(), 1) != format)
            throw StoredIndexUnusable{};
        m_rowsDigest = quint64(sqlite3_column_int64(stored.get(), 2));
        // Compared only when the caller gave a digest; otherwise the caller compares rowsDigest()
        // itself.
        if (rowsDigest && m_rowsDigest != *rowsDigest)
            throw StoredIndexUnusable{};
        row = sqlite3_column_int64(stored.get(), 0);
        m_bodyDigest = quint64(sqlite3_column_int64(stored.get(), 3));
    }
    // Opened read-only (flag 0) on the row found above.
    if (sqlite3_blob_open(db, "main", "STORED_INDEXES", "BODY", row, 0, &m_blob) != SQLITE_OK)
        throw StoredIndexUnusable{};
    m_size = std::size_t(sqlite3_blob_bytes(m_blob));
}

StoredIndexReader::~StoredIndexReader()
{
    sqlite3_blob_close(m_blob);
}

std::size_t StoredIndexReader::nextSize(std::size_t unit)
{
    quint64 size = 0;
    readBytes(&size, sizeof size);
    // readBytes never moves m_at past m_size, so the remaining count cannot wrap. A size that is
    // not a whole number of elements is rejected, such as 10 bytes for 4-byte values.
    if (size > m_size - m_at || size % unit != 0)
        throw StoredIndexUnusable{};
    return std::size_t(size);
}

void StoredIndexReader::readBytes(void *into, std::size_t size)
{
    if (size > m_size - m_at)
        throw StoredIndexUnusable{};
    if (size > 0 && sqlite3_blob_read(m_blob, into, int(size), int(m_at)) != SQLITE_OK)
        throw StoredIndexUnusable{};
    m_digest.add(into, size);
    m_at += size;
    // The writer's padding is read and hashed as well, but only when it fits inside the blob.
    if (const std::size_t pad = padding(m_at); pad > 0 && m_at + pad <= m_size) {
        char zeros[alignment];
        if (sqlite3_blob_read(m_blob, zeros, int(pad), int(m_at)) != SQLITE_OK)
            throw StoredIndexUnusable{};
        m_digest.add(zeros, pad);
        m_at += pad;
    }
}

void StoredIndexReader::finish()
{
    // Every byte must have been read and the hash over them must match, so a reader that stops
    // early fails here too.
    if (m_at != m_size || m_digest.value() != m_bodyDigest)
        throw StoredIndexUnusable{};
}

} // namespace icd
