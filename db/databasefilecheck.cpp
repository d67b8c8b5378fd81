#include "db/databasefilecheck.h"

#include "db/codedatabase.h"
#include "db/enginefailure.h"
#include "db/readerconnection.h"
#include "core/error.h"

#include <QFile>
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
    // An interrupt leaves problem empty. The destructor's interrupt also sets stopped, so the
    // thread then returns without calling done.
    if (result == SQLITE_INTERRUPT)
        return;
    // A failed step reports the engine's error. Otherwise anything but a first row reading ok
    // counts as damage with that text, and so does no row at all.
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

DatabaseFileCheck::DatabaseFileCheck(const QString &fileName, QObject *context,
                                     std::function<void(const QString &)> done)
    : m_run(std::make_shared<Run>())
{
    m_run->thread = std::thread([run = m_run, fileName, context, done = std::move(done)] {
        std::unique_ptr<ReaderConnection> connection;
        QString problem;
        {
            const std::lock_guard<std::mutex> lock(run->mutex);
            // Stopped before a connection exists: the thread ends at once and done is never
            // called.
            if (run->stopped)
                return;
            try {
                connection = std::make_unique<ReaderConnection>(fileName);
            } catch (const icd::Error &error) {
                problem = error.message();
            }
            // The handle is published under the lock the destructor takes, so the destructor
            // interrupts only a connection that is open.
            run->db = connection ? connection->handle() : nullptr;
        }
        sqlite3 *db = connection ? connection->handle() : nullptr;
        if (problem.isEmpty())
            check(db, problem);
        {
            const std::lock_guard<std::mutex> lock(run->mutex);
            // The handle is withdrawn and the connection closed under the lock, so the destructor
            // never interrupts a closed handle.
            run->db = nullptr;
            connection.reset();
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

std::unique_ptr<DatabaseFileCheck> StartCodeDatabaseCheck(const CodeDatabase &database, QObject *context,
                                                          std::function<void(const QString &)> damaged)
{
    // A closed database or an in-memory copy gets no check, and damaged hears only of a non-empty
    // problem.
    if (!database.isOpen() || database.inMemory())
        return nullptr;
    return std::make_unique<DatabaseFileCheck>(database.address(), context,
                                               [damaged = std::move(damaged)](const QString &problem) {
                                                   if (!problem.isEmpty())
                                                       damaged(problem);
                                               });
}
