#pragma once

#include <QSqlDatabase>

struct sqlite3;

// The engine's own handle under a connection, for reading and writing rows
// without a QVariant per value; null when the connection is not an open
// SQLite one.
sqlite3 *EngineHandle(const QSqlDatabase &db);
