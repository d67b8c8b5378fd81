// LoadAccessCodeTables: libmdb reads the Access file in a child process,
// into a temporary SQLite file that the parent then copies from.

#include "db/accessreader.h"

#include "core/codetables.h"
#include "core/error.h"
#include "db/enginefailure.h"
#include "db/enginehandle.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child: copies the tables into a new SQLite file at target; on a
// failure writes its message to the pipe. Never returns.
[[noreturn]] void copyInChild(const QString &path, const QByteArray &target, int messagePipe)
{
    int status = 1;
    QByteArray message;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(target.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_exec(db, icd::CodeDatabaseSchema().toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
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
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    return bytes;
}

void copyFromFile(QSqlDatabase &db, const QString &file)
{
    sqlite3 *sqlite = EngineHandle(db);
    if (!sqlite)
        icd::RaiseError(QStringLiteral("內部錯誤:不是 SQLite 連線"));
    const auto run = [&](const QString &sql) {
        if (sqlite3_exec(sqlite, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            icd::RaiseError(EngineFailureMessage(sqlite3_errcode(sqlite), QString::fromUtf8(sqlite3_errmsg(sqlite))));
    };
    run(QStringLiteral("ATTACH DATABASE '%1' AS copied").arg(QString(file).replace(u'\'', QStringLiteral("''"))));
    QString failure;
    try {
        run(QStringLiteral("BEGIN"));
        for (const icd::TableDefinition &table : icd::CodeDatabaseTables()) {
            const QString name = QLatin1String(table.name);
            run(QStringLiteral("INSERT INTO main.%1 SELECT * FROM copied.%1").arg(name));
        }
        run(QStringLiteral("COMMIT"));
    } catch (const icd::Error &error) {
        failure = error.message();
        sqlite3_exec(sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(sqlite, "DETACH DATABASE copied", nullptr, nullptr, nullptr);
    if (!failure.isEmpty())
        icd::RaiseError(failure);
}

} // namespace

void LoadAccessCodeTables(const QString &path, QSqlDatabase &db, int timeLimitMs)
{
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("icd-access-XXXXXX")));
    if (!folder.isValid())
        icd::RaiseError(QStringLiteral("無法建立暫存資料夾,不能讀取 Access 資料庫檔案 %1").arg(path));
    const QString copy = folder.filePath(QStringLiteral("tables.sqlite"));
    const QByteArray target = QFile::encodeName(copy);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        icd::RaiseError(QStringLiteral("無法讀取 Access 資料庫檔案 %1(無法建立管道)").arg(path));
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        copyInChild(path, target, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        icd::RaiseError(QStringLiteral("無法讀取 Access 資料庫檔案 %1(無法啟動讀取程序)").arg(path));
    }

    int status = 0;
    QElapsedTimer waited;
    waited.start();
    bool finished = false;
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
            icd::RaiseError(QStringLiteral("Access 資料庫檔案 %1 在 %2 秒內沒有讀完,檔案可能已損壞。")
                                .arg(path)
                                .arg(timeLimitMs / 1000));
        } else {
            QThread::msleep(5);
        }
    }
    const QByteArray message = readAll(pipeEnds[0]);
    ::close(pipeEnds[0]);
    if (finished && WIFSIGNALED(status))
        icd::RaiseError(QStringLiteral("Access 資料庫檔案 %1 已損壞,無法讀取。\n(讀取程式庫異常結束,訊號 %2)")
                            .arg(path)
                            .arg(WTERMSIG(status)));
    if (!finished || !WIFEXITED(status))
        icd::RaiseError(QStringLiteral("無法讀取 Access 資料庫檔案 %1").arg(path));
    if (WEXITSTATUS(status) != 0)
        icd::RaiseError(message.isEmpty() ? QStringLiteral("無法讀取 Access 資料庫檔案 %1").arg(path)
                                          : QString::fromUtf8(message));
    copyFromFile(db, copy);
}
