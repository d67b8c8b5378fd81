// AccessTablesCopy: libmdb reads the Access file in a child process, into a
// temporary SQLite file; LoadAccessCodeTables copies the program's rows
// from it.

#include "db/accessreader.h"

#include "core/codetables.h"
#include "core/error.h"
#include "db/enginefailure.h"
#include "db/enginehandle.h"
#include "core/textfold.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child: copies the tables into a new SQLite file at target; on a
// failure writes its message to the pipe. Never returns.
[[noreturn]] void copyInChild(const QString &path, const QByteArray &target, int messagePipe)
{
    // libmdb's warnings, which a damaged file can repeat without end, go
    // nowhere: what went wrong comes back through the pipe.
    const int nowhere = ::open("/dev/null", O_WRONLY);
    // If /dev/null cannot be opened, the child keeps the outputs it inherited.
    if (nowhere >= 0) {
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
    }
    // Starts as failure so every path but a finished copy exits nonzero.
    int status = 1;
    QByteArray message;
    sqlite3 *db = nullptr;
    // The file is new and only read back after the child exits, so the journal and disk syncs are
    // turned off. If opening fails, the handle still gives the engine's code and message, and
    // sqlite3_close accepts it or a null one.
    if (sqlite3_open_v2(target.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr)
            != SQLITE_OK) {
        message = EngineFailureMessage(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))).toUtf8();
    } else {
        try {
            CopyAccessCodeTables(path, db);
            status = 0;
        } catch (const icd::Error &error) {
            message = error.message().toUtf8();
        }
    }
    sqlite3_close(db);
    // write may take only part of the buffer, so it loops; a failed or zero write stops it, and
    // the parent gets what arrived.
    for (qsizetype written = 0; written < message.size();) {
        const ssize_t n = ::write(messagePipe, message.constData() + written, size_t(message.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    ::_exit(status);
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    ssize_t n;
    // Reads to end of file, which comes once the child's write end closes on exit; a read error
    // also ends it.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    return bytes;
}

// icd_fold(text): the text with its look-alike characters folded.
void foldFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, values[0]);
        return;
    }
    const QByteArrayView text(reinterpret_cast<const char *>(sqlite3_value_text(values[0])),
                              sqlite3_value_bytes(values[0]));
    const QByteArray folded = icd::FoldUtf8(text);
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// The rows of the copy that have their codes, names folded as the data
// tool would have stored them: a row without its code can be found by no
// query.
void copyFromFile(QSqlDatabase &db, const QString &file)
{
    // Null when the connection is not an open SQLite one.
    sqlite3 *sqlite = EngineHandle(db);
    if (!sqlite)
        icd::RaiseError(QStringLiteral("內部錯誤:不是 SQLite 連線"));
    const auto run = [&](const QString &sql) {
        if (sqlite3_exec(sqlite, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            icd::RaiseError(EngineFailureMessage(sqlite3_errcode(sqlite), QString::fromUtf8(sqlite3_errmsg(sqlite))));
    };
    // Named by address with the engine's file system: a connection whose
    // main database lives in memory would otherwise look for the file
    // there too.
    QUrl address = QUrl::fromLocalFile(file);
    // sqlite3_vfs_find(nullptr) gives the default file system; mode=ro attaches the copy
    // read-only.
    address.setQuery(QStringLiteral("mode=ro&vfs=") + QString::fromUtf8(sqlite3_vfs_find(nullptr)->zName));
    sqlite3_stmt *attach = nullptr;
    const QByteArray name = address.toString(QUrl::FullyEncoded).toUtf8();
    // The address is bound, not spliced into the SQL; SQLITE_STATIC holds because name outlives
    // the statement. A failed prepare or bind counts as SQLITE_ERROR, and only SQLITE_DONE counts
    // as attached.
    const int attached = sqlite3_prepare_v2(sqlite, "ATTACH DATABASE ? AS copied", -1, &attach, nullptr) == SQLITE_OK
                                 && sqlite3_bind_text(attach, 1, name.constData(), int(name.size()), SQLITE_STATIC) == SQLITE_OK
                             ? sqlite3_step(attach)
                             : SQLITE_ERROR;
    sqlite3_finalize(attach);
    if (attached != SQLITE_DONE)
        icd::RaiseError(EngineFailureMessage(sqlite3_errcode(sqlite), QString::fromUtf8(sqlite3_errmsg(sqlite))));
    // icd_fold lets each INSERT fold every column as it copies; the result is not checked, so a
    // refused registration surfaces as the first INSERT's engine error.
    sqlite3_create_function(sqlite, "icd_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldFunction,
                            nullptr, nullptr);
    QString failure;
    try {
        // One transaction for all tables: a failure rolls everything back, so main gets every
        // table's rows or none of them.
        run(QStringLiteral("BEGIN"));
        for (const icd::TableDefinition &table : icd::CodeDatabaseTables()) {
            const QString tableName = QLatin1String(table.name);
            QStringList values, keys;
            for (qsizetype i = 0; i < table.columns.size(); ++i) {
                values << QStringLiteral("icd_fold(%1)").arg(table.columns[i]);
                // The first keyColumns columns must not be NULL: with keyColumns 1 and columns A,
                // B the statement reads INSERT INTO main.T (A, B) SELECT icd_fold(A), icd_fold(B)
                // FROM copied.T WHERE A IS NOT NULL ORDER BY rowid.
                if (i < table.keyColumns)
                    keys << table.columns[i] + QStringLiteral(" IS NOT NULL");
            }
            run(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM copied.%1%4 ORDER BY rowid")
                    .arg(tableName, table.columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                         keys.isEmpty() ? QString() : QStringLiteral(" WHERE ") + keys.join(QStringLiteral(" AND "))));
        }
        run(QStringLiteral("COMMIT"));
    } catch (const icd::Error &error) {
        // Kept rather than rethrown so the copy is detached and icd_fold removed before the error
        // leaves.
        failure = error.message();
        sqlite3_exec(sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Runs after success and failure alike, leaving the connection with neither the attached copy
    // nor the function.
    sqlite3_exec(sqlite, "DETACH DATABASE copied", nullptr, nullptr, nullptr);
    sqlite3_create_function(sqlite, "icd_fold", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
    if (!failure.isEmpty())
        icd::RaiseError(failure);
}

} // namespace

AccessTablesCopy::AccessTablesCopy(const QString &path, int timeLimitMs)
    : m_folder(QDir::temp().filePath(QStringLiteral("icd-access-XXXXXX")))
{
    // The XXXXXX part of the name is replaced to make a folder of its own for this copy.
    if (!m_folder.isValid())
        icd::RaiseError(QStringLiteral("無法建立暫存資料夾,不能讀取 Access 資料庫檔案 %1").arg(path));
    m_fileName = m_folder.filePath(QStringLiteral("tables.sqlite"));
    const QByteArray target = QFile::encodeName(m_fileName);

    // The pipe carries the child's failure message back to the parent.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        icd::RaiseError(QStringLiteral("無法讀取 Access 資料庫檔案 %1(無法建立管道)").arg(path));
    // The child closes its read end and never returns from copyInChild; the parent closes the
    // write end so its read ends once the child exits.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        copyInChild(path, target, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    // A failed fork leaves only the parent, which closes its read end and throws.
    if (child < 0) {
        ::close(pipeEnds[0]);
        icd::RaiseError(QStringLiteral("無法讀取 Access 資料庫檔案 %1(無法啟動讀取程序)").arg(path));
    }

    int status = 0;
    QElapsedTimer waited;
    waited.start();
    bool finished = false;
    // Polls with WNOHANG every 5 ms so the time limit can be kept; EINTR just polls again, any
    // other waitpid error leaves the loop with finished false.
    while (!finished) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            finished = true;
        } else if (done < 0 && errno != EINTR) {
            break;
        } else if (waited.elapsed() > timeLimitMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ::close(pipeEnds[0]);
            // The child is killed and reaped before the throw; the seconds are rounded down, so
            // 30000 ms reports 30 and 1500 reports 1.
            icd::RaiseError(QStringLiteral("Access 資料庫檔案 %1 在 %2 秒內沒有讀完,檔案可能已損壞。")
                                .arg(path)
                                .arg(timeLimitMs / 1000));
        } else {
            QThread::msleep(5);
        }
    }
    // Read only after the child is gone, so everything it wrote is in the pipe.
    const QByteArray message = readAll(pipeEnds[0]);
    ::close(pipeEnds[0]);
    // A child ended by a signal, such as a crash inside libmdb, is reported as a damaged file with
    // the signal number.
    if (finished && WIFSIGNALED(status))
        icd::RaiseError(QStringLiteral("Access 資料庫檔案 %1 已損壞,無法讀取。\n(讀取程式庫異常結束,訊號 %2)")
                            .arg(path)
                            .arg(WTERMSIG(status)));
    // Reached when waitpid failed or the child neither exited nor was signalled.
    if (!finished || !WIFEXITED(status))
        icd::RaiseError(QStringLiteral("無法讀取 Access 資料庫檔案 %1").arg(path));
    // A nonzero exit shows the child's own message when it sent one.
    if (WEXITSTATUS(status) != 0)
        icd::RaiseError(message.isEmpty() ? QStringLiteral("無法讀取 Access 資料庫檔案 %1").arg(path)
                                          : QString::fromUtf8(message));
}

AccessTablesCopy::~AccessTablesCopy() = default;

void LoadAccessCodeTables(const QString &path, QSqlDatabase &db, int timeLimitMs)
{
    // The copy and its file live until copyFromFile has finished reading them.
    const AccessTablesCopy copy(path, timeLimitMs);
    copyFromFile(db, copy.fileName());
}
