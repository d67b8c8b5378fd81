#pragma once

#include "core/error.h"

#include <QString>

class QSqlError;
class QSqlQuery;

// What the user reads when the database engine fails: a sentence in Chinese
// saying what is wrong (chosen by the engine's result code), then the
// engine's own text.
QString EngineFailureMessage(int resultCode, const QString &engineText);
QString EngineFailureMessage(const QSqlError &error);

// The engine's failure when the file itself is damaged (or no database):
// what read it can say which of its parts still work.
class DamagedFileError final : public icd::Error {
public:
    using icd::Error::Error;
};

// Throws icd::Error with EngineFailureMessage, DamagedFileError when the
// file is damaged.
[[noreturn]] void RaiseEngineFailure(int resultCode, const QString &engineText);
[[noreturn]] void RaiseEngineFailure(const QSqlError &error);

// Steps the query to its next row: false at the end of the rows; throws
// icd::Error when a row could not be read (a damaged file, say), so that a
// failed read is never taken for the end.
bool NextRow(QSqlQuery &query);
