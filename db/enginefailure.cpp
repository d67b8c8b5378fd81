/*
 * Turns SQLite result codes into a message for the user: a sentence chosen by the code, then the
 * engine's own text, which can also be thrown as an error. The QSqlError overloads take the native
 * code and text out of Qt's error and pass them to the int overloads. RaiseEngineFailure throws
 * DamagedFileError for corrupt or non-database files and the general error for anything else.
 * NextRow wraps QSqlQuery::next so that a failed read throws instead of ending a loop.
 */
#include "db/enginefailure.h"

#include "core/error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

QString sentence(int resultCode)
{
    // Masking with 0xff reduces an extended result code to its primary code: SQLITE_IOERR_READ
    // (266) becomes 10, SQLITE_IOERR, and gets that sentence.
    switch (resultCode & 0xff) {
    case SQLITE_CORRUPT:
        return QStringLiteral("資料庫檔案已損壞,查到的資料可能不完整。請重新安裝或重新建立資料庫檔案。");
    case SQLITE_NOTADB:
        return QStringLiteral("這個檔案不是資料庫,或檔案已損壞。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("資料庫檔案被其他程式鎖住,暫時無法讀取。");
    case SQLITE_CANTOPEN:
        return QStringLiteral("無法開啟資料庫檔案。");
    case SQLITE_IOERR:
        return QStringLiteral("讀取資料庫檔案時發生錯誤。");
    case SQLITE_NOMEM:
        return QStringLiteral("記憶體不足,無法讀取資料庫。");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("沒有權限讀取資料庫檔案。");
    default:
        return QStringLiteral("資料庫無法執行這項查詢。");
    }
}

} // namespace

QString EngineFailureMessage(int resultCode, const QString &engineText)
{
    const QString text = engineText.trimmed();
    // Blank engine text is dropped so no empty parentheses appear; otherwise the text goes on a
    // second line inside parentheses.
    return text.isEmpty() ? sentence(resultCode) : sentence(resultCode) + QStringLiteral("\n(") + text + u')';
}

QString EngineFailureMessage(const QSqlError &error)
{
    bool ok = false;
    // A native code that does not parse as a number becomes SQLITE_ERROR, which falls to the
    // general sentence; the database's text is preferred, the driver's used when it is empty.
    const int code = error.nativeErrorCode().toInt(&ok);
    const QString engineText = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return EngineFailureMessage(ok ? code : SQLITE_ERROR, engineText);
}

void RaiseEngineFailure(int resultCode, const QString &engineText)
{
    const QString message = EngineFailureMessage(resultCode, engineText);
    // The same mask lets extended corrupt and not-a-database codes count as a damaged file.
    if ((resultCode & 0xff) == SQLITE_CORRUPT || (resultCode & 0xff) == SQLITE_NOTADB)
        throw DamagedFileError(message);
    icd::RaiseError(message);
}

void RaiseEngineFailure(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    const QString engineText = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    RaiseEngineFailure(ok ? code : SQLITE_ERROR, engineText);
}

bool NextRow(QSqlQuery &query)
{
    if (query.next())
        return true;
    // next() gives false both at the end and on a failure; only a valid lastError tells the two
    // apart.
    if (query.lastError().isValid())
        RaiseEngineFailure(query.lastError());
    return false;
}
