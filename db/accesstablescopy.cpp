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
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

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

// What a reader removes when it ends before its parent could: its copy, its
// message and its folder, which it shares with nobody. Set once, before the
// handlers that read it are installed; plain C strings, for a signal
// handler may use nothing else.
struct ReaderLeftovers {
    std::string copy, journal, failure, folder;
};
ReaderLeftovers leftovers;

void removeLeftovers()
{
    ::unlink(leftovers.copy.c_str());
    ::unlink(leftovers.journal.c_str());
    ::unlink(leftovers.failure.c_str());
    ::rmdir(leftovers.folder.c_str());
}

extern "C" void removeLeftoversAndEnd(int)
{
    removeLeftovers();
    ::_exit(3);
}

// The reader's ties to its parent. It receives SIGTERM when the parent
// ends, however it ends, and then removes what it wrote; it checks that the
// parent is still there after asking, as the parent may have ended before.
// A signal that was ignored at start (nohup) stays ignored. Its processor
// time is bounded too, for a parent that stops without ending, and it
// leaves no core file when that bound ends it.
bool tieToParent(pid_t parent, rlim_t cpuSeconds)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeLeftoversAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
    if (::getppid() != parent)
        return false;
    const struct rlimit noCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const struct rlimit cpu {cpuSeconds, cpuSeconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    return true;
}

} // namespace

std::optional<int> RunAccessReaderMode(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], AccessReaderOption) != 0)
        return std::nullopt;
    if (argc != 6)
        return 2;
    const QString path = QFile::decodeName(argv[2]);
    const QByteArray target = argv[3];
    bool parentOk = false, secondsOk = false;
    const pid_t parent = pid_t(QByteArray(argv[4]).toLongLong(&parentOk));
    const rlim_t cpuSeconds = rlim_t(QByteArray(argv[5]).toULongLong(&secondsOk));
    if (!parentOk || !secondsOk || cpuSeconds == 0)
        return 2;
    leftovers.copy = target.toStdString();
    leftovers.journal = leftovers.copy + "-journal";
    leftovers.failure = QFile::encodeName(failureFileOf(QFile::decodeName(target))).toStdString();
    leftovers.folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath()).toStdString();
    if (!tieToParent(parent, cpuSeconds)) {
        removeLeftovers();
        return 3;
    }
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

AccessReaderRun::AccessReaderRun(const QString &path, const QString &readerProgram, int timeLimitMs, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_readerProgram(readerProgram)
    , m_timeLimitMs(timeLimitMs)
    , m_folder(QDir::temp().filePath(QStringLiteral("icd-access-XXXXXX")))
    , m_fileName(m_folder.filePath(QStringLiteral("tables.sqlite")))
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &AccessReaderRun::onTimeLimit);
    connect(&m_reader, &QProcess::finished, this, &AccessReaderRun::onReaderEnded);
}

// The reader ends before its folder goes: it may still be writing there.
AccessReaderRun::~AccessReaderRun()
{
    m_reader.disconnect(this);
    if (m_reader.state() != QProcess::NotRunning) {
        m_reader.kill();
        m_reader.waitForFinished();
    }
}

void AccessReaderRun::start()
{
    if (!m_folder.isValid())
        icd::RaiseError(QStringLiteral("無法建立暫存資料夾,不能讀取 Access 資料庫檔案 %1").arg(m_path));
    m_reader.setProgram(m_readerProgram);
    // The processor-time bound is twice the wall-clock one: it only ends a
    // reader whose parent stopped watching it, never one whose parent's
    // timer is merely late on a loaded machine.
    m_reader.setArguments({QString::fromLatin1(AccessReaderOption), m_path, m_fileName,
                           QString::number(QCoreApplication::applicationPid()),
                           QString::number(2 * std::max(1, (m_timeLimitMs + 999) / 1000))});
    // libmdb's warnings, which a damaged file can repeat without end, go
    // nowhere: what went wrong comes back in a file.
    m_reader.setStandardInputFile(QProcess::nullDevice());
    m_reader.setStandardOutputFile(QProcess::nullDevice());
    m_reader.setStandardErrorFile(QProcess::nullDevice());
    m_reader.start();
    if (!m_reader.waitForStarted())
        icd::RaiseError(QStringLiteral("無法讀取 Access 資料庫檔案 %1(無法啟動讀取程序 %2)")
                            .arg(m_path, QDir::toNativeSeparators(m_readerProgram)));
    m_limit.start(m_timeLimitMs);
}

void AccessReaderRun::waitForFinished()
{
    if (m_finished)
        return;
    if (!QCoreApplication::instance()) {
        // No event loop, so no timer: the process is waited for instead.
        if (!m_reader.waitForFinished(m_timeLimitMs))
            onTimeLimit();
        if (!m_finished)
            onReaderEnded();
        return;
    }
    QEventLoop loop;
    connect(this, &AccessReaderRun::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void AccessReaderRun::onTimeLimit()
{
    m_reader.disconnect(this);
    m_reader.kill();
    m_reader.waitForFinished();
    finish(QStringLiteral("Access 資料庫檔案 %1 在 %2 秒內沒有讀完,檔案可能已損壞。").arg(m_path).arg(m_timeLimitMs / 1000));
}

void AccessReaderRun::onReaderEnded()
{
    if (m_reader.exitStatus() == QProcess::CrashExit) {
        finish(QStringLiteral("Access 資料庫檔案 %1 已損壞,無法讀取。\n(讀取程式庫異常結束)").arg(m_path));
    } else if (m_reader.exitCode() != 0) {
        QFile failure(failureFileOf(m_fileName));
        const QByteArray message = failure.open(QIODevice::ReadOnly) ? failure.read(64 * 1024) : QByteArray();
        finish(message.isEmpty() ? QStringLiteral("無法讀取 Access 資料庫檔案 %1").arg(m_path) : QString::fromUtf8(message));
    } else {
        finish({});
    }
}

void AccessReaderRun::finish(const QString &problem)
{
    if (m_finished)
        return;
    m_limit.stop();
    m_finished = true;
    m_problem = problem;
    emit finished();
}

AccessTablesCopy::AccessTablesCopy(const QString &path, const QString &readerProgram, int timeLimitMs)
    : m_run(path, readerProgram, timeLimitMs)
{
    m_run.start();
    m_run.waitForFinished();
    if (!m_run.problem().isEmpty())
        icd::RaiseError(m_run.problem());
}

AccessTablesCopy::~AccessTablesCopy() = default;

void CopyReadAccessTables(QSqlDatabase &db, const QString &copiedTables)
{
    copyFromFile(db, copiedTables);
}

void LoadAccessCodeTables(const QString &path, const QString &readerProgram, QSqlDatabase &db, int timeLimitMs)
{
    const AccessTablesCopy copy(path, readerProgram, timeLimitMs);
    copyFromFile(db, copy.fileName());
}
