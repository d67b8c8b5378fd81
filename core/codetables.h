#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <span>

namespace icd {

// The tables of a code database as the program reads them and the data tool
// writes them. SOURCES records where the data came from; the others are the
// code tables every file must hold.
struct TableDefinition {
    const char *name;
    QStringList columns;
    int keyColumns; // leading columns that hold a code and are never null
    bool required;
};

const TableDefinition &Icd10Table();
const TableDefinition &Icd9Table();
const TableDefinition &MappingTable();
const TableDefinition &SourcesTable();
// All four, in the order above.
std::span<const TableDefinition> CodeDatabaseTables();

// INSERT INTO table (columns) VALUES (?, ...), for every column in order.
QString InsertStatement(const TableDefinition &table);

// The statements that create the tables and their indexes. Text columns
// ignore letter case, as the program's comparisons and LIKE patterns expect.
QString CodeDatabaseSchema();

enum class DatabaseFileKind { SQLite, Access, Other };

// What a file is, told by its first 32 bytes: SQLite 3, Access (Jet 3,
// Jet 4 or ACE), or something else.
DatabaseFileKind DatabaseFileKindOf(QByteArrayView head);

} // namespace icd
