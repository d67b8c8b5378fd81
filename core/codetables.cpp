/*
 * Holds the four table definitions of a code database in one fixed array, and builds SQL text and
 * recognizes file kinds. Each accessor returns a fixed index of that array, so the order of the
 * entries below must match what each accessor names.
 */
#include "core/codetables.h"

namespace icd {

namespace {

// Each entry gives the name, the columns, the count of leading code columns and whether a file
// must hold the table. For example, both columns of CM are codes.
const TableDefinition tables[] = {
    {"ICD10", {"ICD10_NO", "ICD10_CNAME", "ICD10_ENAME", "ICD10_FLAG"}, 1, true},
    {"ICD9", {"ICD9_NO", "ICD9_NAME", "ICD9_NAME2"}, 1, true},
    {"CM", {"ICD9_NO", "ICD10_NO"}, 2, true},
    {"SOURCES", {"KIND", "NAME", "EDITION", "DATE"}, 2, false},
};

} // namespace

const TableDefinition &Icd10Table()
{
    return tables[0];
}

const TableDefinition &Icd9Table()
{
    return tables[1];
}

const TableDefinition &MappingTable()
{
    return tables[2];
}

const TableDefinition &SourcesTable()
{
    return tables[3];
}

std::span<const TableDefinition> CodeDatabaseTables()
{
    return tables;
}

QString InsertStatement(const TableDefinition &table)
{
    QStringList marks;
    // One placeholder is made per column, so ICD9 with three columns yields VALUES (?, ?, ?).
    for (qsizetype i = 0; i < table.columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table.name), table.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QString CodeDatabaseSchema()
{
    // The column names here match the definitions above, because inserts name their columns.
    return QStringLiteral(R"sql(
CREATE TABLE ICD10 (
  ICD10_NO    TEXT COLLATE NOCASE NOT NULL,
  ICD10_CNAME TEXT COLLATE NOCASE,
  ICD10_ENAME TEXT COLLATE NOCASE,
  ICD10_FLAG  TEXT COLLATE NOCASE
);
CREATE INDEX ICD10_BY_NO ON ICD10 (ICD10_NO);
CREATE TABLE ICD9 (
  ICD9_NO    TEXT COLLATE NOCASE NOT NULL,
  ICD9_NAME  TEXT COLLATE NOCASE,
  ICD9_NAME2 TEXT COLLATE NOCASE
);
CREATE INDEX ICD9_BY_NO ON ICD9 (ICD9_NO);
CREATE TABLE CM (
  ICD9_NO  TEXT COLLATE NOCASE NOT NULL,
  ICD10_NO TEXT COLLATE NOCASE NOT NULL
);
CREATE INDEX CM_BY_ICD9 ON CM (ICD9_NO);
CREATE TABLE SOURCES (
  KIND    TEXT NOT NULL,
  NAME    TEXT NOT NULL,
  EDITION TEXT,
  DATE    TEXT
);
)sql");
}

DatabaseFileKind DatabaseFileKindOf(QByteArrayView head)
{
    // An SQLite file starts with "SQLite format 3" and a zero byte, 16 bytes in all.
    if (head.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return DatabaseFileKind::SQLite;
    // The Access tag lies at bytes 4 to 18, so a head shorter than 19 bytes can never be Access.
    const QByteArrayView jetTag = head.size() >= 19 ? head.sliced(4, 15) : QByteArrayView();
    if (jetTag == QByteArrayView("Standard Jet DB") || jetTag == QByteArrayView("Standard ACE DB"))
        return DatabaseFileKind::Access;
    return DatabaseFileKind::Other;
}

} // namespace icd
