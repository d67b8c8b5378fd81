#include "db/codedatabase.h"

#include "db/accessreader.h"
#include "db/enginefailure.h"
#include "core/codetables.h"
#include "core/error.h"
#include "core/fileaddress.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>

namespace {

const QString memoryCopy = QStringLiteral("?vfs=memdb");

// Numbers the connections and the files they open, so that no two share a
// connection name or a generation.
quint64 nextSerial()
{
    static std::atomic<quint64> serial{0};
    return ++serial;
}

// The error is read after the statement ran, never as a second argument
// beside it: argument order is unspecified.
void check(bool ok, const QSqlQuery &query)
{
    if (!ok)
        RaiseEngineFailure(query.lastError());
}

void check(bool ok, const QSqlDatabase &db)
{
    if (!ok)
        RaiseEngineFailure(db.lastError());
}

// Throws unless the connection holds every table and column the queries read.
void checkStructure(QSqlDatabase &db)
{
    for (const icd::TableDefinition &table : icd::CodeDatabaseTables()) {
        if (!table.required)
            continue;
        const QString name = QLatin1String(table.name);
        QSqlQuery info(db);
        check(info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(name)), info);
        QStringList present;
        while (info.next())
            present << info.value(1).toString().toUpper();
        if (present.isEmpty())
            icd::RaiseError(QStringLiteral("資料庫中沒有資料表 %1").arg(name));
        for (const QString &column : table.columns) {
            if (!present.contains(column))
                icd::RaiseError(QStringLiteral("資料表 %1 沒有欄位 %2").arg(name, column));
        }
        // Reading a row finds a damaged file that the header alone does not show.
        QSqlQuery probe(db);
        check(probe.exec(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(name)), probe);
    }
}

// Throws unless path names a readable SQLite or Access file; says which.
bool isAccessFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        icd::RaiseError(QStringLiteral("%1 是資料夾,不是資料庫檔案").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        icd::RaiseError(QStringLiteral("無法讀取檔案 %1 (%2)").arg(path, file.errorString()));
    const QByteArray head = file.read(32);
    file.close();

    const icd::DatabaseFileKind kind = icd::DatabaseFileKindOf(head);
    if (kind == icd::DatabaseFileKind::Other)
        icd::RaiseError(QStringLiteral("%1 不是 SQLite 或 Access 資料庫檔案").arg(path));
    return kind == icd::DatabaseFileKind::Access;
}

} // namespace

CodeDatabase::CodeDatabase(const QString &accessReader)
    : m_accessReader(accessReader)
    , m_connectionName(QStringLiteral("icd_code_database_%1").arg(nextSerial()))
    , m_generation(nextSerial())
{
}

CodeDatabase::~CodeDatabase()
{
    close();
}

// Opens the connection on the file and checks it. The connection's handles
// end here, before a failure removes it.
void CodeDatabase::openConnection(const QString &path, bool access)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!access) {
        db.setDatabaseName(icd::ImmutableFileAddress(path));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        check(db.open(), db);
    } else {
        // An Access file is copied once into memory; the program then reads
        // the copy exactly as it reads an SQLite file.
        // The copy has a name in memory, so that a connection of another
        // thread (the code index, built off the user's path) reads it too.
        db.setDatabaseName((QStringLiteral("file:/icd-access-%1-%2") + memoryCopy)
                               .arg(QCoreApplication::applicationPid())
                               .arg(m_generation));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        check(db.open(), db);
        for (const QString &statement : icd::CodeDatabaseSchema().split(u';', Qt::SkipEmptyParts)) {
            if (statement.trimmed().isEmpty())
                continue;
            QSqlQuery create(db);
            check(create.exec(statement), create);
        }
        LoadAccessCodeTables(path, m_accessReader, db);
    }
    QSqlQuery readOnly(db);
    check(readOnly.exec(QStringLiteral("PRAGMA query_only = 1")), readOnly);
    checkStructure(db);
}

void CodeDatabase::open(const QString &path)
{
    close();
    try {
        openConnection(path, isAccessFile(path));
    } catch (const icd::Error &) {
        close();
        throw;
    }
}

void CodeDatabase::close()
{
    m_generation = nextSerial();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool CodeDatabase::isOpen() const
{
    return connection().isOpen();
}

QSqlDatabase CodeDatabase::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QString CodeDatabase::address() const
{
    const QSqlDatabase db = connection();
    return db.isOpen() ? db.databaseName() : QString();
}

bool CodeDatabase::inMemory() const
{
    return address().endsWith(memoryCopy);
}

QString CodeDatabase::edition() const
{
    QSqlDatabase db = connection();
    if (!db.isOpen() || !db.tables().contains(QStringLiteral("SOURCES"), Qt::CaseInsensitive))
        return {};
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT EDITION FROM SOURCES WHERE KIND = ? LIMIT 1"));
    query.addBindValue(QStringLiteral("ICD10"));
    if (!query.exec())
        qWarning("The edition could not be read: %s", qPrintable(query.lastError().text()));
    else if (query.next())
        return query.value(0).toString();
    return {};
}
