#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// The engine's own check of a database file (PRAGMA quick_check), which
// reads every page: a damaged page that no query has reached yet is found.

// The check runs on a thread and a connection of its own, so that no window
// waits for it. fileName is the address the database was opened on.
// done(problem) is called once (problem empty when the file is sound,
// otherwise the message for the user: a Chinese sentence, then the first
// problem the engine names), from the event loop of
// context's thread, unless the check is destroyed first; destroying it
// stops the check. context must outlive the check.
class DatabaseFileCheck final {
public:
    DatabaseFileCheck(const QString &fileName, QObject *context, std::function<void(const QString &)> done);
    ~DatabaseFileCheck();
    DatabaseFileCheck(const DatabaseFileCheck &) = delete;
    DatabaseFileCheck &operator=(const DatabaseFileCheck &) = delete;

private:
    struct Run;
    std::shared_ptr<Run> m_run;
};

class CodeDatabase;

// Starts the check on the file the database reads, when it reads
// an SQLite file (an Access file is copied whole at start-up, so its copy
// needs none): null when there is nothing to check. damaged(problem) is
// called once if the file is damaged.
std::unique_ptr<DatabaseFileCheck> StartCodeDatabaseCheck(const CodeDatabase &database, QObject *context,
                                                          std::function<void(const QString &)> damaged);
