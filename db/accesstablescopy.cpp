// AccessTablesCopy: libmdb reads the Access file in a process of its own
// (the program started again in its reader mode), into a temporary SQLite
// file; LoadAccessCodeTables copies the program's rows from it.

#include "db/accessreader.h"

#include "core/codetables.h"
#include "core/error.h"
#include "db/enginefailure.h"
#include "db/enginehandle.h"
#include "db/foldfunction.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstring>
#include <sqlite3.h>

namespace {

// The rows of the copy that have their codes, names folded as the data
// tool would have stored them: a row without its code can be found by no
// query.
void copyFromFile(QSqlDatabase &db, const QString &file)
{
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
    address.setQuery(QStringLiteral("mode=ro&vfs=") + QString::fromUtf8(sqlite3_vfs_find(nullptr)->zName));
    sqlite3_stmt *attach = nullptr;
    const QByteArray name = address.toString(QUrl::FullyEncoded).toUtf8();
    const int attached = sqlite3_prepare_v2(sqlite, "ATTACH DATABASE ? AS copied", -1, &attach, nullptr) == SQLITE_OK
                                 && sqlite3_bind_text(attach, 1, name.constData(), int(name.size()), SQLITE_STATIC) == SQLITE_OK
                             ? sqlite3_step(attach)
                             : SQLITE_ERROR;
    sqlite3_finalize(attach);
    if (attached != SQLITE_DONE)
        icd::RaiseError(EngineFailureMessage(sqlite3_errcode(sqlite), QString::fromUtf8(sqlite3_errmsg(sqlite))));
    if (!AddFoldFunction(sqlite))
        icd::RaiseError(EngineFailureMessage(sqlite3_errcode(sqlite), QString::fromUtf8(sqlite3_errmsg(sqlite))));
    QString failure;
    try {
        run(QStringLiteral("BEGIN"));
        for (const icd::TableDefinition &table : icd::CodeDatabaseTables()) {
            const QString tableName = QLatin1String(table.name);
            QStringList values, keys;
            for (qsizetype i = 0; i < table.columns.size(); ++i) {
                values << QStringLiteral("icd_fold(%1)").arg(table.columns[i]);
                if (i < table.keyColumns)
                    keys << table.columns[i] + QStringLiteral(" IS NOT NULL");
            }
            run(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM copied.%1%4 ORDER BY rowid")
                    .arg(tableName, table.columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                         keys.isEmpty() ? QString() : QStringLiteral(" WHERE ") + keys.join(QStringLiteral(" AND "))));
        }
        run(QStringLiteral("COMMIT"));
    } catch (const icd::Error &error) {
        failure = error.message();
        sqlite3_exec(sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(sqlite, "DETACH DATABASE copied", nullptr, nullptr, nullptr);
    RemoveFoldFunction(sqlite);
    if (!failure.isEmpty())
        icd::RaiseError(failure);
}

// Where the reader leaves its message when it fails: beside the copy.
QString failureFileOf(const QString &target)
{
    return target + QStringLiteral(".failure");
}

// Runs the process to its end or for timeLimitMs, whichever comes first:
// false when it ran out of time (it is then killed). Meanwhile the event
// loop goes on, so that the windows keep painting; user input waits, so
// that no handler starts while the database is being opened.
bool finishesWithin(QProcess &process, int timeLimitMs)
{
    if (!QCoreApplication::instance()) {
        if (process.waitForFinished(timeLimitMs))
            return true;
    } else {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        limit.start(timeLimitMs);
        if (process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (process.state() == QProcess::NotRunning)
            return true;
    }
    process.kill();
    process.waitForFinished();
    return false;
}

} // namespace

std::optional<int> RunAccessReaderMode(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], AccessReaderOption) != 0)
        return std::nullopt;
    if (argc != 4)
        return 2;
    const QString path = QFile::decodeName(argv[2]);
    const QByteArray target = argv[3];
    QString message;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(target.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr)
            != SQLITE_OK) {
        message = EngineFailureMessage(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    } else {
        try {
            CopyAccessCodeTables(path, db);
        } catch (const icd::Error &error) {
            message = error.message();
        }
    }
    sqlite3_close(db);
    if (message.isEmpty())
        return 0;
    QFile failure(failureFileOf(QFile::decodeName(target)));
    if (failure.open(QIODevice::WriteOnly))
        failure.write(message.toUtf8());
    return 1;
}

AccessTablesCopy::AccessTablesCopy(const QString &path, const QString &readerProgram, int timeLimitMs)
    : m_folder(QDir::temp().filePath(QStringLiteral("icd-access-XXXXXX")))
{
    if (!m_folder.isValid())
        icd::RaiseError(QStringLiteral("無法建立暫存資料夾,不能讀取 Access 資料庫檔案 %1").arg(path));
    m_fileName = m_folder.filePath(QStringLiteral("tables.sqlite"));

    QProcess reader;
    reader.setProgram(readerProgram);
    reader.setArguments({QString::fromLatin1(AccessReaderOption), path, m_fileName});
    // libmdb's warnings, which a damaged file can repeat without end, go
    // nowhere: what went wrong comes back in a file.
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardOutputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start();
    if (!reader.waitForStarted())
        icd::RaiseError(QStringLiteral("無法讀取 Access 資料庫檔案 %1(無法啟動讀取程序 %2)")
                            .arg(path, QDir::toNativeSeparators(readerProgram)));
    if (!finishesWithin(reader, timeLimitMs))
        icd::RaiseError(QStringLiteral("Access 資料庫檔案 %1 在 %2 秒內沒有讀完,檔案可能已損壞。")
                            .arg(path)
                            .arg(timeLimitMs / 1000));
    if (reader.exitStatus() == QProcess::CrashExit)
        icd::RaiseError(QStringLiteral("Access 資料庫檔案 %1 已損壞,無法讀取。\n(讀取程式庫異常結束)").arg(path));
    if (reader.exitCode() != 0) {
        QFile failure(failureFileOf(m_fileName));
        const QByteArray message = failure.open(QIODevice::ReadOnly) ? failure.read(64 * 1024) : QByteArray();
        icd::RaiseError(message.isEmpty() ? QStringLiteral("無法讀取 Access 資料庫檔案 %1").arg(path)
                                          : QString::fromUtf8(message));
    }
}

AccessTablesCopy::~AccessTablesCopy() = default;

void LoadAccessCodeTables(const QString &path, const QString &readerProgram, QSqlDatabase &db, int timeLimitMs)
{
    const AccessTablesCopy copy(path, readerProgram, timeLimitMs);
    copyFromFile(db, copy.fileName());
}
