#include "db/codedatabase.h"

#include "db/accessreader.h"
#include "db/enginefailure.h"
#include "core/codetables.h"
#include "core/error.h"
#include "core/fileidentity.h"
#include "core/inputfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>
#include <optional>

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

// What the file at path is, read through one descriptor: its kind and
// which file it is. Throws unless it is a readable SQLite or Access file.
struct ExaminedFile {
    bool access = false;
    icd::FileIdentity identity;
};

ExaminedFile examine(const QString &path)
{
    // A pipe, a device or a folder is named, never opened: opening a pipe
    // waits for a writer that never comes.
    icd::CheckInputFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        icd::RaiseError(QStringLiteral("無法讀取檔案 %1 (%2)").arg(path, file.errorString()));
    const QByteArray head = file.read(32);
    std::optional<icd::FileIdentity> identity = icd::IdentityOfOpenFile(file);
    if (!identity)
        identity = icd::IdentityOfFileAt(path);
    file.close();
    if (!identity)
        icd::RaiseError(QStringLiteral("無法讀取檔案 %1").arg(path));

    const icd::DatabaseFileKind kind = icd::DatabaseFileKindOf(head);
    if (kind == icd::DatabaseFileKind::Other)
        icd::RaiseError(QStringLiteral("%1 不是 SQLite 或 Access 資料庫檔案").arg(path));
    return {kind == icd::DatabaseFileKind::Access, *identity};
}

// The connection reads, and only reads, every table and column the
// queries use.
void finishConnection(QSqlDatabase &db)
{
    QSqlQuery readOnly(db);
    check(readOnly.exec(QStringLiteral("PRAGMA query_only = 1")), readOnly);
    checkStructure(db);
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

// Opens the connection on the file that was examined, by an address that
// names it, and checks it. The connection's handles end here, before a
// failure removes it.
void CodeDatabase::openFile(const QString &address)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(address);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    check(db.open(), db);
    finishConnection(db);
    // The engine found the file by its name: it is still the one examined,
    // or another took its place meanwhile.
    icd::CheckAddressedFile(address);
}

// An Access file is copied once into memory; the program then reads the
// copy exactly as it reads an SQLite file. The copy has a name in memory,
// so that a connection of another thread (the code index) reads it too.
void CodeDatabase::openAccessCopy(const QString &copiedTables)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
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
    CopyReadAccessTables(db, copiedTables);
    finishConnection(db);
}

void CodeDatabase::open(const QString &path)
{
    close();
    try {
        const ExaminedFile file = examine(path);
        if (file.access) {
            const AccessTablesCopy copy(path, m_accessReader);
            openAccessCopy(copy.fileName());
        } else {
            openFile(icd::IdentifiedFileAddress(path, file.identity));
        }
    } catch (const icd::Error &) {
        close();
        throw;
    }
}

bool CodeDatabase::beginOpen(const QString &path, std::function<void(const QString &)> opened)
{
    close();
    try {
        const ExaminedFile file = examine(path);
        if (!file.access) {
            openFile(icd::IdentifiedFileAddress(path, file.identity));
            return false;
        }
        m_reading = std::make_unique<AccessReaderRun>(path, m_accessReader);
        m_opened = std::move(opened);
        QObject::connect(m_reading.get(), &AccessReaderRun::finished, m_reading.get(), [this] { onAccessRead(); });
        m_reading->start();
        return true;
    } catch (const icd::Error &) {
        close();
        throw;
    }
}

void CodeDatabase::onAccessRead()
{
    QString problem = m_reading->problem();
    if (problem.isEmpty()) {
        try {
            openAccessCopy(m_reading->fileName());
        } catch (const icd::Error &error) {
            problem = error.message();
        }
    }
    // The reader is over: its files go now, the object with the next
    // opening or closing (this runs inside its signal).
    m_reading->removeFiles();
    const std::function<void(const QString &)> opened = std::move(m_opened);
    m_opened = {};
    if (!problem.isEmpty())
        closeConnection();
    opened(problem);
}

bool CodeDatabase::isOpening() const
{
    return m_reading && !m_reading->isFinished();
}

void CodeDatabase::close()
{
    m_opened = {};
    m_reading.reset();
    closeConnection();
}

void CodeDatabase::closeConnection()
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

bool CodeDatabase::NamesFixedContent(const QString &address)
{
    return address.endsWith(memoryCopy) || icd::NamesIdentifiedFile(address);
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
