#pragma once

#include "core/codetables.h"

#include <QLockFile>
#include <QString>
#include <memory>
#include <sqlite3.h>

class RemoveOnInterrupt;

// Writes a new code database: a temporary file next to the target under a
// name of its own (CreateFileBeside), filled in one transaction, renamed onto
// the target in one step only when everything went in, so the target is the
// old file or the new one at every moment. A failure or an interrupt leaves
// no temporary file behind. From construction to the end, the lock file
// "<target>.lock" keeps a second build away from the same target.
class DatabaseWriter final {
public:
    // Takes the lock; throws InputError when another build holds it.
    explicit DatabaseWriter(const QString &targetPath);
    ~DatabaseWriter();
    DatabaseWriter(const DatabaseWriter &) = delete;
    DatabaseWriter &operator=(const DatabaseWriter &) = delete;

    // Creates the temporary file and the schema. Throws InputError on any failure.
    void begin();
    void addIcd10(const QString &code, const QString &chineseName, const QString &englishName, bool mostSpecific);
    void addIcd9(const QString &code, const QString &englishName, const QString &chineseName);
    void addMapping(const QString &icd9, const QString &icd10);
    void addSource(const QString &kind, const QString &name, const QString &edition, const QString &date);
    // Runs a script of SQL statements (the sample data).
    void execute(const QByteArray &sql);
    // The database being written, for work on the rows already stored.
    sqlite3 *handle() const { return m_db; }
    // Commits and moves the file onto the target.
    void finish();


private:
    sqlite3_stmt *prepare(const icd::TableDefinition &table);
    void run(sqlite3_stmt *statement, std::initializer_list<QString> values);
    void check(int code, const char *what);
    void removeLeftTemporaries() const;

    QString m_target;
    QString m_temporary;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_icd10 = nullptr;
    sqlite3_stmt *m_icd9 = nullptr;
    sqlite3_stmt *m_mapping = nullptr;
    sqlite3_stmt *m_source = nullptr;
    bool m_finished = false;
    QLockFile m_lock;
    std::unique_ptr<RemoveOnInterrupt> m_interruptCleanup;
};
