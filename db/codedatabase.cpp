#include "db/codedatabase.h"

#include "db/accessreader.h"
#include "db/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

const QString connectionName = QStringLiteral("icd_code_database");
quint64 generation = 0;

enum class FileKind { SQLite, Access, Other };

FileKind fileKind(const QByteArray &head)
{
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return FileKind::SQLite;
    const QByteArray jetTag = head.mid(4, 15);
    if (jetTag == "Standard Jet DB" || jetTag == "Standard ACE DB")
        return FileKind::Access;
    return FileKind::Other;
}

struct RequiredTable {
    const char *name;
    QStringList columns;
};

const RequiredTable requiredTables[] = {
    {"ICD10", {"ICD10_NO", "ICD10_CNAME", "ICD10_ENAME", "ICD10_FLAG"}},
    {"ICD9", {"ICD9_NO", "ICD9_NAME", "ICD9_NAME2"}},
    {"CM", {"ICD9_NO", "ICD10_NO"}},
};

// Empty when the connection holds every table and column the queries read.
QString missingStructure(QSqlDatabase &db)
{
    for (const RequiredTable &table : requiredTables) {
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table.name))))
            return info.lastError().text();
        QStringList present;
        while (info.next())
            present << info.value(1).toString().toUpper();
        if (present.isEmpty())
            return QStringLiteral("資料庫中沒有資料表 %1").arg(QLatin1String(table.name));
        for (const QString &column : table.columns) {
            if (!present.contains(column))
                return QStringLiteral("資料表 %1 沒有欄位 %2").arg(QLatin1String(table.name), column);
        }
        // Reading a row finds a damaged file that the header alone does not show.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(QLatin1String(table.name))))
            return probe.lastError().text();
    }
    return {};
}

DatabaseOpenResult failure(const QString &message)
{
    CloseCodeDatabase();
    return {false, message};
}

// Opens the shared connection on the file; empty when it is usable, or what
// is wrong. The connection's handles end here, before a failure removes it.
QString openConnection(const QString &path, bool access)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (!access) {
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return db.lastError().text();
    } else {
        // An Access file is copied once into memory; the program then reads
        // the copy exactly as it reads an SQLite file.
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            return db.lastError().text();
        for (const QString &statement : CodeDatabaseSchema().split(u';', Qt::SkipEmptyParts)) {
            if (statement.trimmed().isEmpty())
                continue;
            QSqlQuery create(db);
            if (!create.exec(statement))
                return create.lastError().text();
        }
        const QString loadError = LoadAccessCodeTables(path, db);
        if (!loadError.isEmpty())
            return loadError;
    }
    QSqlQuery readOnly(db);
    if (!readOnly.exec(QStringLiteral("PRAGMA query_only = 1")))
        return readOnly.lastError().text();
    return missingStructure(db);
}

} // namespace

DatabaseOpenResult OpenCodeDatabase(const QString &path)
{
    CloseCodeDatabase();

    const QFileInfo info(path);
    if (info.isDir())
        return failure(QStringLiteral("%1 是資料夾,不是資料庫檔案").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("無法讀取檔案 %1 (%2)").arg(path, file.errorString()));
    const QByteArray head = file.read(32);
    file.close();

    const FileKind kind = fileKind(head);
    if (kind == FileKind::Other)
        return failure(QStringLiteral("%1 不是 SQLite 或 Access 資料庫檔案").arg(path));

    const QString error = openConnection(path, kind == FileKind::Access);
    if (!error.isEmpty())
        return failure(error);
    return {true, {}};
}

QSqlDatabase CodeDatabase()
{
    return QSqlDatabase::database(connectionName, false);
}

void CloseCodeDatabase()
{
    ++generation;
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

quint64 CodeDatabaseGeneration()
{
    return generation;
}

QString CodeDatabaseEdition()
{
    QSqlDatabase db = CodeDatabase();
    if (!db.isOpen() || !db.tables().contains(QStringLiteral("SOURCES"), Qt::CaseInsensitive))
        return {};
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT EDITION FROM SOURCES WHERE KIND = ? LIMIT 1"));
    query.addBindValue(QStringLiteral("ICD10"));
    if (query.exec() && query.next())
        return query.value(0).toString();
    return {};
}
