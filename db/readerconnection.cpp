#include "db/readerconnection.h"

#include "core/error.h"
#include "core/fileidentity.h"
#include "db/enginefailure.h"

#include <sqlite3.h>

ReaderConnection::ReaderConnection(const QString &address)
{
    if (address.isEmpty())
        icd::RaiseError(QStringLiteral("資料庫沒有開啟"));
    // The engine finds the file by its name: the file there is the one the
    // address was made for before and after, or another took its place.
    icd::CheckAddressedFile(address);
    const int opened = sqlite3_open_v2(address.toUtf8().constData(), &m_db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        const QString message = EngineFailureMessage(opened, QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_close(m_db);
        icd::RaiseError(message);
    }
    try {
        icd::CheckAddressedFile(address);
    } catch (const icd::Error &) {
        sqlite3_close(m_db);
        throw;
    }
}

ReaderConnection::~ReaderConnection()
{
    sqlite3_close(m_db);
}
