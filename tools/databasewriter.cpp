/*
 * Writes the database beside its target and swaps it in. The constructor takes the target's lock
 * file and removes temporaries left by killed builds. begin creates the temporary file, opens one
 * transaction and prepares one insert statement for each table. The add methods bind and step
 * those statements, and finish commits, closes and moves the file onto the target. The calls must
 * come in that order. The destructor finalizes whatever is still open, removes an unfinished
 * temporary file and releases the lock.
 */
#include "tools/databasewriter.h"

#include "core/codeflag.h"
#include "core/codetables.h"
#include "tools/filesystem.h"
#include "tools/importreport.h"
#include "tools/interruptcleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

DatabaseWriter::DatabaseWriter(const QString &targetPath)
    : m_target(targetPath)
    , m_lock(targetPath + QStringLiteral(".lock"))
{
    // A lock is stale only when the build that took it is gone: a build of
    // the full tables may well take longer than any fixed age.
    m_lock.setStaleLockTime(0);
    // The lock is read when it is there already: a pipe in its place would
    // keep the build waiting for ever.
    if (const PathStatus existing = StatusOf(m_lock.fileName(), false); existing.exists && !existing.isRegular)
        throw InputError(targetPath, 0,
                         QStringLiteral("鎖定檔 %1 不是一般檔案;請移除它再試").arg(QDir::toNativeSeparators(m_lock.fileName())));
    // A timeout of 0 tries once and never waits.
    if (!m_lock.tryLock(0)) {
        // LockFailedError means another process holds the lock; its process id goes into the
        // message.
        if (m_lock.error() == QLockFile::LockFailedError) {
            qint64 pid = 0;
            QString host, application;
            m_lock.getLockInfo(&pid, &host, &application);
            throw InputError(targetPath, 0,
                             QStringLiteral("另一個建置(程序 %1)正在寫入這個檔案;請等它結束再試").arg(pid));
        }
        throw InputError(targetPath, 0, QStringLiteral("無法在這個資料夾建立鎖定檔 %1").arg(m_lock.fileName()));
    }
    // From here on, an interrupt removes the lock file.
    m_interruptCleanup = std::make_unique<RemoveOnInterrupt>(QStringList{m_lock.fileName()});
    removeLeftTemporaries();
}

void DatabaseWriter::removeLeftTemporaries() const
{
    // Only a build that holds the lock writes beside the target: temporary
    // files found there now were left by builds that were killed outright.
    const QFileInfo target(m_target);
    const QString name = target.fileName();
    QDir folder = target.absoluteDir();
    for (const QString &file : folder.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        // Either the target's name plus ".part", five characters more, or the name, a dot, six
        // characters and ".part", twelve more. For out.mdb these are out.mdb.part and names such
        // as out.mdb.abc123.part.
        const bool temporary = file.startsWith(name + u'.') && file.endsWith(QStringLiteral(".part"))
            && (file.size() == name.size() + 12 || file.size() == name.size() + 5);
        if (temporary)
            folder.remove(file);
    }
}

DatabaseWriter::~DatabaseWriter()
{
    // Statements are finalized before the close, which would otherwise fail while they are open.
    // sqlite3_finalize accepts the null pointers that finish or an unstarted build leaves.
    for (sqlite3_stmt *statement : {m_icd10, m_icd9, m_mapping, m_source})
        sqlite3_finalize(statement);
    if (m_db)
        sqlite3_close(m_db);
    if (!m_finished && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
    m_interruptCleanup.reset();
    m_lock.unlock();
}

void DatabaseWriter::check(int code, const char *what)
{
    // DONE and ROW are the results of a step and count as success.
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW)
        return;
    // Without an open database, the message comes from the result code alone.
    throw InputError(m_target, 0,
                     QString::fromUtf8(what) + QStringLiteral(":")
                         + QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code)));
}

sqlite3_stmt *DatabaseWriter::prepare(const icd::TableDefinition &table)
{
    const QByteArray sql = icd::InsertStatement(table).toUtf8();
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr), sql.constData());
    return statement;
}

void DatabaseWriter::begin()
{
    // CreateFileBeside makes the file, and createRemoved registers it for removal on an interrupt.
    // The file must already exist, because it is opened without SQLITE_OPEN_CREATE.
    m_temporary = m_interruptCleanup->createRemoved([this] { return CreateFileBeside(m_target); });
    check(sqlite3_open_v2(m_temporary.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr),
          "無法建立資料庫檔案");
    // With no journal and no syncing, all rows go into one transaction. A crash mid-write only
    // touches the temporary file.
    check(sqlite3_exec(m_db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;", nullptr, nullptr, nullptr),
          "無法開始寫入");
    check(sqlite3_exec(m_db, icd::CodeDatabaseSchema().toUtf8().constData(), nullptr, nullptr, nullptr),
          "無法建立資料表");
    m_icd10 = prepare(icd::Icd10Table());
    m_icd9 = prepare(icd::Icd9Table());
    m_mapping = prepare(icd::MappingTable());
    m_source = prepare(icd::SourcesTable());
}

void DatabaseWriter::run(sqlite3_stmt *statement, std::initializer_list<QString> values)
{
    int index = 1;
    for (const QString &value : values) {
        const QByteArray utf8 = value.toUtf8();
        // Parameters are numbered from 1 in the order of values. SQLITE_TRANSIENT makes SQLite
        // copy the text, since utf8 is gone at the end of each pass.
        check(sqlite3_bind_text(statement, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT),
              "無法填入欄位值");
    }
    check(sqlite3_step(statement), "無法寫入一列");
    // The reset readies the statement for the next row, and the next call rebinds every parameter.
    sqlite3_reset(statement);
}

void DatabaseWriter::addIcd10(const QString &code, const QString &chineseName, const QString &englishName,
                              bool mostSpecific)
{
    run(m_icd10, {code, chineseName, englishName, mostSpecific ? icd::MostSpecificFlag : QStringLiteral("N")});
}

void DatabaseWriter::addIcd9(const QString &code, const QString &englishName, const QString &chineseName)
{
    run(m_icd9, {code, englishName, chineseName});
}

void DatabaseWriter::addMapping(const QString &icd9, const QString &icd10)
{
    run(m_mapping, {icd9, icd10});
}

void DatabaseWriter::addSource(const QString &kind, const QString &name, const QString &edition, const QString &date)
{
    run(m_source, {kind, name, edition, date});
}

void DatabaseWriter::execute(const QByteArray &sql)
{
    check(sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr), "無法執行 SQL 指令檔");
}

void DatabaseWriter::finish()
{
    check(sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr), "無法完成寫入");
    // Finalized and set to null, so the destructor does not finalize them again.
    for (sqlite3_stmt **statement : {&m_icd10, &m_icd9, &m_mapping, &m_source}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    check(sqlite3_close(m_db), "無法關閉資料庫");
    m_db = nullptr;
    // m_finished is set only after the move, so if CommitFile throws, the destructor still removes
    // the temporary file.
    CommitFile(m_temporary, m_target);
    m_finished = true;
}
