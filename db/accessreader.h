#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <QSqlDatabase>
#include <optional>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

// One row of an Access table while it is being read: the values of the
// columns asked for, as UTF-8 text in the form the mdbtools export prints
// them. The views are valid only inside the row callback.
class AccessRow final {
public:
    qsizetype size() const { return qsizetype(m_values.size()); }
    bool isNull(qsizetype column) const { return m_values[size_t(column)].isNull(); }
    QByteArrayView value(qsizetype column) const { return m_values[size_t(column)]; }
    QString text(qsizetype column) const { return QString::fromUtf8(value(column)); }

private:
    friend class AccessFile;
    std::vector<QByteArrayView> m_values;
};

// An Access (Jet 3 or Jet 4) database file, read through libmdb. Only reads.
class AccessFile final {
public:
    explicit AccessFile(const QString &path);
    ~AccessFile();
    AccessFile(const AccessFile &) = delete;
    AccessFile &operator=(const AccessFile &) = delete;

    bool isOpen() const { return m_mdb != nullptr; }
    // Why the file did not open, or why the last read failed.
    QString error() const { return m_error; }

    // The user tables, in catalogue order.
    QStringList tables() const;
    // The columns of a table (names as stored); empty when there is no such table.
    QStringList columns(const QString &table) const;

    // Calls row for every row of the table with the named columns (letter
    // case ignored), in that order. False, with error() set, when the table
    // or a column is missing.
    using RowFunction = std::function<void(const AccessRow &)>;
    bool readRows(const QString &table, const QStringList &columnNames, const RowFunction &row);

private:
    QString tableName(const QString &table) const;

    void *m_mdb = nullptr; // MdbHandle
    QString m_error;
};

// What an Access file lacks of the tables ICD10, ICD9 and CM and the
// columns the program reads; empty when nothing.
QString MissingCodeTables(const AccessFile &file);

struct sqlite3;

// Copies the code tables of an Access file (ICD10, ICD9, CM, and SOURCES
// when present) as they are into an SQLite connection: into new tables of
// the same names and columns, without types or constraints (SOURCES empty
// when the file has none), every row in the file's order, each value as the
// export prints it or NULL. Throws
// icd::Error saying what is missing or wrong. libmdb reads the file here,
// in this process: a damaged file can crash it or make it loop for ever
// (see AccessTablesCopy).
void CopyAccessCodeTables(const QString &path, sqlite3 *db);

// The reader mode of the program and of the data tool, checked in main
// before anything else: "PROGRAM --copy-access-tables IN OUT PARENT SECONDS"
// copies the code tables of the Access file IN into a new SQLite file OUT
// and exits 0; on a failure it leaves its message in a file beside OUT and
// exits 1. The reader ends with its parent, the process PARENT, and
// removes what it wrote, and runs for at most SECONDS of processor time.
// nullopt when the arguments ask for no such copy.
inline constexpr char AccessReaderOption[] = "--copy-access-tables";
std::optional<int> RunAccessReaderMode(int argc, char **argv);

// CopyAccessCodeTables done by readerProgram in its reader mode, a process
// of its own, into a temporary SQLite file that lives as long as this
// object; started by start(), which returns at once. The reader gets
// timeLimitMs to finish; one that crashes or runs out of time is reported
// as a damaged file. finished() is emitted once, from the event loop, when
// the reader is over; problem() then says what went wrong, or is empty.
// Destroying the object stops a reader still at work and removes its files.
class AccessReaderRun final : public QObject {
    Q_OBJECT
public:
    AccessReaderRun(const QString &path, const QString &readerProgram, int timeLimitMs = 30000,
                    QObject *parent = nullptr);
    ~AccessReaderRun() override;

    // Throws icd::Error when the reader cannot be started.
    void start();
    // Waits for the reader's end, keeping the windows painted meanwhile
    // (user input waits): for callers that cannot go on without the tables.
    void waitForFinished();
    bool isFinished() const { return m_finished; }
    QString problem() const { return m_problem; }

    // The SQLite file that holds the tables once the reader succeeded.
    QString fileName() const { return m_fileName; }
    // Where the reader writes, removed with this object or by removeFiles().
    QString folder() const { return m_folder.path(); }
    // Removes the copy and its folder once the reader is over.
    void removeFiles() { m_folder.remove(); }

signals:
    void finished();

private:
    void finish(const QString &problem);
    void onReaderEnded();
    void onTimeLimit();

    const QString m_path;
    const QString m_readerProgram;
    const int m_timeLimitMs;
    QTemporaryDir m_folder;
    QString m_fileName;
    QProcess m_reader;
    QTimer m_limit;
    bool m_finished = false;
    QString m_problem;
};

// An AccessReaderRun waited for: the constructor returns once the reader
// is done, and throws icd::Error saying what went wrong when it failed.
class AccessTablesCopy final {
public:
    AccessTablesCopy(const QString &path, const QString &readerProgram, int timeLimitMs = 30000);
    ~AccessTablesCopy();
    AccessTablesCopy(const AccessTablesCopy &) = delete;
    AccessTablesCopy &operator=(const AccessTablesCopy &) = delete;

    // The SQLite file that holds the tables.
    QString fileName() const { return m_run.fileName(); }

private:
    AccessReaderRun m_run;
};

// The program's copy of the code tables that a reader left in copiedTables
// into db, which has the program's schema: the rows that have their codes,
// with their names folded. db must take file names as addresses
// (QSQLITE_OPEN_URI).
void CopyReadAccessTables(QSqlDatabase &db, const QString &copiedTables);

// Both steps, waiting for the reader.
void LoadAccessCodeTables(const QString &path, const QString &readerProgram, QSqlDatabase &db,
                          int timeLimitMs = 30000);
