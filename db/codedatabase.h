#pragma once

#include <QSqlDatabase>
#include <QString>

// The one connection to the code database that every window reads through.
// GUI thread only. The file is opened read-only and never written.

// Opens (or reopens) the shared connection on the file at path, after
// checking that it is a usable code database: a readable SQLite or Access
// file holding the tables ICD10, ICD9 and CM with the columns the program
// reads. Throws icd::Error saying what is wrong, with the connection closed.
void OpenCodeDatabase(const QString &path);

// The file's address for the engine, opened immutable: the engine takes no
// lock and writes nothing beside the file (no -wal, -shm or journal), so the
// program neither waits for another program nor leaves files behind, even
// in a read-only folder.
QString ImmutableFileUri(const QString &path);

// The shared connection; not open before OpenCodeDatabase succeeded.
QSqlDatabase CodeDatabase();

void CloseCodeDatabase();

// Where the shared connection reads its tables, for a connection of another
// thread to read the same (see ReaderConnection): the file's immutable
// address, or the name of the in-memory copy of an Access file. Empty when
// none is open.
QString CodeDatabaseAddress();

// True when the shared connection reads an Access file's copy in memory
// rather than a file.
bool CodeDatabaseInMemory();

// Changes whenever the connection closes or opens on another file, so that
// what is kept from one file is never taken for another's.
quint64 CodeDatabaseGeneration();

// The ICD-10-CM edition recorded in the database (SOURCES), or empty.
QString CodeDatabaseEdition();
