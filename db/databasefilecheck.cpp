#include "db/databasefilecheck.h"

#include "db/codedatabase.h"
#include "db/enginefailure.h"

#include <QFile>
#include <QSqlDatabase>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace {

// Runs the check on the open connection; problem is left empty when the
// file is sound.
void check(sqlite3 *db, QString &problem)
{
    sqlite3_stmt *statement = nullptr;
    int result = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    QString first;
    if (result == SQLITE_OK) {
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            if (first.isEmpty() && text)
                first = QString::fromUtf8(text);
        }
    }
    sqlite3_finalize(statement);
    if (result == SQLITE_INTERRUPT)
        return;
    if (result != SQLITE_DONE)
        problem = EngineFailureMessage(result, QString::fromUtf8(sqlite3_errmsg(db)));
    else if (first != u"ok")
        problem = EngineFailureMessage(SQLITE_CORRUPT, first);
}

} // namespace

struct DatabaseFileCheck::Run {
    std::mutex mutex;
    sqlite3 *db = nullptr; // while the check runs
    bool stopped = false;
    std::thread thread;
};

QString DatabaseFileProblem(const QString &fileName)
{
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(fileName.toUtf8().constData(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    QString problem;
    if (opened != SQLITE_OK)
        problem = EngineFailureMessage(opened, QString::fromUtf8(sqlite3_errmsg(db)));
    else
        check(db, problem);
    sqlite3_close(db);
    return problem;
}

DatabaseFileCheck::DatabaseFileCheck(const QString &fileName, QObject *context,
                                     std::function<void(const QString &)> done)
    : m_run(std::make_shared<Run>())
{
    // SQLite takes file names in UTF-8 on every platform.
    const QByteArray name = fileName.toUtf8();
    m_run->thread = std::thread([run = m_run, name, context, done = std::move(done)] {
        sqlite3 *db = nullptr;
        QString problem;
        {
            const std::lock_guard<std::mutex> lock(run->mutex);
            if (run->stopped)
                return;
            const int opened = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            if (opened != SQLITE_OK)
                problem = EngineFailureMessage(opened, QString::fromUtf8(sqlite3_errmsg(db)));
            run->db = db;
        }
        if (problem.isEmpty())
            check(db, problem);
        {
            const std::lock_guard<std::mutex> lock(run->mutex);
            run->db = nullptr;
            sqlite3_close(db);
            if (run->stopped)
                return;
        }
        // The context outlives the check, whose end waits for this thread.
        QMetaObject::invokeMethod(context, [done, problem] { done(problem); }, Qt::QueuedConnection);
    });
}

DatabaseFileCheck::~DatabaseFileCheck()
{
    {
        const std::lock_guard<std::mutex> lock(m_run->mutex);
        m_run->stopped = true;
        if (m_run->db)
            sqlite3_interrupt(m_run->db);
    }
    m_run->thread.join();
}

std::unique_ptr<DatabaseFileCheck> StartCodeDatabaseCheck(QObject *context,
                                                          std::function<void(const QString &)> damaged)
{
    const QSqlDatabase db = CodeDatabase();
    if (!db.isOpen() || CodeDatabaseInMemory())
        return nullptr;
    return std::make_unique<DatabaseFileCheck>(db.databaseName(), context,
                                               [damaged = std::move(damaged)](const QString &problem) {
                                                   if (!problem.isEmpty())
                                                       damaged(problem);
                                               });
}
