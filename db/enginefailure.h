#pragma once

#include <QString>

class QSqlError;
class QSqlQuery;

// What the user reads when the database engine fails: a sentence in Chinese
// saying what is wrong (chosen by the engine's result code), then the
// engine's own text.
QString EngineFailureMessage(int resultCode, const QString &engineText);
QString EngineFailureMessage(const QSqlError &error);

[[noreturn]] void RaiseEngineFailure(const QSqlError &error);

// Steps the query to its next row: false at the end of the rows; throws
// icd::Error when a row could not be read (a damaged file, say), so that a
// failed read is never taken for the end.
bool NextRow(QSqlQuery &query);
