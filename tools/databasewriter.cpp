#include "tools/databasewriter.h"

#include "core/codetables.h"
#include "tools/filesystem.h"
#include "tools/interruptcleanup.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

DatabaseWriter::DatabaseWriter(const QString &targetPath)
    : m_target(targetPath)
    , m_temporary(targetPath + QStringLiteral(".part"))
{
}

DatabaseWriter::~DatabaseWriter()
{
    for (sqlite3_stmt *statement : {m_icd10, m_icd9, m_mapping, m_source})
        sqlite3_finalize(statement);
    if (m_db)
        sqlite3_close(m_db);
    if (!m_finished)
        QFile::remove(m_temporary);
    m_interruptCleanup.reset();
}

void DatabaseWriter::check(int code, const char *what)
{
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW)
        return;
    throw std::runtime_error(std::string(what) + ": " + (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code)));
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
    m_interruptCleanup = std::make_unique<RemoveOnInterrupt>(m_temporary);
    QFile::remove(m_temporary);
    check(sqlite3_open_v2(m_temporary.toUtf8().constData(), &m_db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
          "cannot create the database file");
    check(sqlite3_exec(m_db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;", nullptr, nullptr, nullptr),
          "cannot start writing");
    check(sqlite3_exec(m_db, icd::CodeDatabaseSchema().toUtf8().constData(), nullptr, nullptr, nullptr),
          "cannot create the tables");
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
        check(sqlite3_bind_text(statement, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT),
              "cannot bind a value");
    }
    check(sqlite3_step(statement), "cannot insert a row");
    sqlite3_reset(statement);
}

void DatabaseWriter::addIcd10(const QString &code, const QString &chineseName, const QString &englishName,
                              bool mostSpecific)
{
    run(m_icd10, {code, chineseName, englishName, mostSpecific ? QStringLiteral("Y") : QStringLiteral("N")});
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
    check(sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr), "cannot run the SQL script");
}

void DatabaseWriter::finish()
{
    check(sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr), "cannot commit");
    for (sqlite3_stmt **statement : {&m_icd10, &m_icd9, &m_mapping, &m_source}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    check(sqlite3_close(m_db), "cannot close the database");
    m_db = nullptr;
    CommitFile(m_temporary, m_target);
    m_finished = true;
}
