/*
 * Wraps one prepared SQLite statement: the constructor prepares and binds, next steps through the
 * rows, text and isNull read the current row, and finish finalizes. Every engine failure goes
 * through fail, which finalizes before throwing through RaiseEngineFailure, so a reader that
 * failed is already at its end and holds no statement.
 */
#include "db/rowreader.h"

#include "core/error.h"
#include "db/codedatabase.h"
#include "db/enginefailure.h"
#include "db/enginehandle.h"

#include <sqlite3.h>

namespace {

// Gives the connection's latest message, so it is called straight after the failing call.
QString engineError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

RowReader::RowReader(const CodeDatabase &database, const QString &text, const QVariantList &values)
    : RowReader(EngineHandle(database.connection()), text, values)
{
}

RowReader::RowReader(sqlite3 *db, const QString &text, const QVariantList &values)
{
    // EngineHandle gives null when the connection is not an open SQLite one.
    if (!db) {
        m_atEnd = true;
        icd::RaiseError(QStringLiteral("資料庫沒有開啟"));
    }
    const QByteArray sql = text.toUtf8();
    const int prepared = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_statement, nullptr);
    if (prepared != SQLITE_OK)
        fail(prepared, engineError(db));
    m_bound.reserve(values.size());
    // Placeholders count from 1; Int and LongLong bind as integers, a null value as NULL, any
    // other value as its string form in UTF-8, e.g. the double 1.5 as the text "1.5".
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        int result = SQLITE_OK;
        if (value.isNull()) {
            result = sqlite3_bind_null(m_statement, i + 1);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            result = sqlite3_bind_int64(m_statement, i + 1, value.toLongLong());
        } else {
            // The engine reads SQLITE_STATIC text in place, so m_bound keeps each UTF-8 copy alive
            // until finish.
            m_bound.push_back(value.toString().toUtf8());
            const QByteArray &bytes = m_bound.back();
            result = sqlite3_bind_text(m_statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
        }
        if (result != SQLITE_OK)
            fail(result, engineError(db));
    }
}

RowReader::~RowReader()
{
    finish();
}

bool RowReader::next()
{
    if (m_atEnd)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // Any step result other than a row or done is a failure.
    if (result != SQLITE_DONE)
        fail(result, engineError(sqlite3_db_handle(m_statement)));
    m_atEnd = true;
    return false;
}

void RowReader::fail(int resultCode, const QString &engineText)
{
    finish();
    RaiseEngineFailure(resultCode, engineText);
}

QByteArrayView RowReader::text(int column) const
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // The text is taken before its byte count so the count is of the UTF-8 form; a NULL column
    // gives a null pointer and an empty view.
    return bytes ? QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column)) : QByteArrayView();
}

bool RowReader::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

int RowReader::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString RowReader::columnName(int column) const
{
    return m_statement ? QString::fromUtf8(sqlite3_column_name(m_statement, column)) : QString();
}

void RowReader::finish()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
    // Clearing the pointer lets finish run again, e.g. from the destructor after fail, without
    // finalizing twice.
    m_statement = nullptr;
    m_bound.clear();
    m_atEnd = true;
}
