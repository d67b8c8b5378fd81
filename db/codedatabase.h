#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class AccessReaderRun;

// The code database that every window reads through: one connection of its
// own, opened read-only on a file and never written. GUI thread only. The
// program owns one; tests and tools may own their own.
class CodeDatabase final {
public:
    // An Access file is read by accessReader, the program (or the data
    // tool) in its reader mode (see RunAccessReaderMode).
    explicit CodeDatabase(const QString &accessReader);
    // Closes the connection.
    ~CodeDatabase();
    CodeDatabase(const CodeDatabase &) = delete;
    CodeDatabase &operator=(const CodeDatabase &) = delete;

    // Opens (or reopens) the connection on the file at path, after checking
    // that it is a usable code database: a readable SQLite or Access file
    // holding the tables ICD10, ICD9 and CM with the columns the program
    // reads. Throws icd::Error saying what is wrong, with the connection
    // closed.
    void open(const QString &path);

    // The same, without waiting for an Access file: an SQLite file opens
    // now, as open() opens it, and false is returned; for an Access file the
    // reader starts, true is returned at once, and opened(problem) is called
    // from the event loop once the connection is open (problem empty) or
    // could not be (problem says why, the connection closed). Throws
    // icd::Error as open() does for what is wrong before any reader starts.
    bool beginOpen(const QString &path, std::function<void(const QString &problem)> opened);
    // True from an Access file's beginOpen() until opened is called.
    bool isOpening() const;

    // Closes the connection, or stops an opening still under way (its
    // reader ended, its files removed, opened never called).
    void close();

    bool isOpen() const;
    // The connection; not open before open() succeeded.
    QSqlDatabase connection() const;

    // Where the connection reads its tables, for a connection of another
    // thread to read the same (see ReaderConnection): the file's immutable
    // address, which names the file opened so that a reader finds no other
    // that has since taken its name, or the name of the in-memory copy of
    // an Access file. Empty when none is open.
    QString address() const;
    // True when the connection reads an Access file's copy in memory rather
    // than a file.
    bool inMemory() const;
    // True when an address it gave names what cannot change while the
    // program runs: a file it made sure of, or a copy in memory named once.
    static bool NamesFixedContent(const QString &address);
    // Changes whenever the connection closes or opens on another file, and
    // differs between databases, so that what is kept from one file is never
    // taken for another's.
    quint64 generation() const { return m_generation; }
    // The ICD-10-CM edition recorded in the database (SOURCES), or empty.
    QString edition() const;

private:
    void openFile(const QString &address);
    void openAccessCopy(const QString &copiedTables);
    void onAccessRead();
    void closeConnection();

    const QString m_accessReader;
    const QString m_connectionName;
    quint64 m_generation;
    std::unique_ptr<AccessReaderRun> m_reading;
    std::function<void(const QString &)> m_opened;
};
