/*
 * Reads Access tables through libmdb and copies the program's code tables into SQLite. AccessFile
 * opens the file and reads its catalogue once, with fixed date and boolean formats. columns() and
 * readRows() each read a table definition again by its stored name, found with letter case
 * ignored. readRows binds one buffer per wanted column and passes views into those buffers to the
 * callback, row by row. CopyAccessCodeTables first checks, through MissingCodeTables, that the
 * required tables and columns exist, then feeds the views to a prepared INSERT inside one
 * transaction.
 */
#include "db/accessreader.h"

#include "core/codetables.h"
#include "core/error.h"
#include "db/enginehandle.h"

#include <QFile>
#include <QVariant>
#include <mdbtools.h>
#include <sqlite3.h>

namespace {

// Memo fields longer than this are cut, as the mdbtools export cuts them.
constexpr size_t bindSize = 200000;

// The header keeps the handle as void *; this casts it back for the libmdb calls.
MdbHandle *handle(void *mdb)
{
    return static_cast<MdbHandle *>(mdb);
}

// Deleter for unique_ptr, so that each return path of columns() and readRows() frees the table
// definition.
struct TableCloser {
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};

} // namespace

AccessFile::AccessFile(const QString &path)
{
    MdbHandle *mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    // On any failure m_mdb stays null, which isOpen() reports, and m_error says why.
    if (!mdb) {
        m_error = QStringLiteral("無法讀取 Access 資料庫檔案 %1").arg(path);
        return;
    }
    // The catalogue is what tables() and every lookup by name walk. On failure the handle is
    // closed here, so a failed open leaves nothing open.
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        m_error = QStringLiteral("無法讀取 Access 資料庫檔案 %1 的目錄").arg(path);
        return;
    }
    // Dates and booleans as the export prints them, whatever the locale.
    mdb_set_bind_size(mdb, bindSize);
    mdb_set_date_fmt(mdb, "%m/%d/%y %H:%M:%S");
    mdb_set_shortdate_fmt(mdb, "%m/%d/%y %H:%M:%S");
    mdb_set_boolean_fmt_numbers(mdb);
    m_mdb = mdb;
}

AccessFile::~AccessFile()
{
    if (m_mdb)
        mdb_close(handle(m_mdb));
}

QStringList AccessFile::tables() const
{
    QStringList names;
    if (!m_mdb)
        return names;
    GPtrArray *catalog = handle(m_mdb)->catalog;
    for (guint i = 0; i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        if (mdb_is_user_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

QString AccessFile::tableName(const QString &table) const
{
    // A linear scan of the catalogue on each call. The first case-insensitive match wins, so of
    // two names that differ only in letter case, the earlier in catalogue order is used. Empty
    // means no such table.
    for (const QString &name : tables()) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

QStringList AccessFile::columns(const QString &table) const
{
    const QString name = tableName(table);
    if (name.isEmpty())
        return {};
    QByteArray utf8 = name.toUtf8();
    std::unique_ptr<MdbTableDef, TableCloser> def(mdb_read_table_by_name(handle(m_mdb), utf8.data(), MDB_TABLE));
    if (!def || !mdb_read_columns(def.get()))
        return {};
    QStringList names;
    for (guint i = 0; i < def->num_cols; ++i)
        names << QString::fromUtf8(static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i))->name);
    return names;
}

bool AccessFile::readRows(const QString &table, const QStringList &columnNames, const RowFunction &row)
{
    // Cleared so that error() describes only this read.
    m_error.clear();
    const QString name = tableName(table);
    if (name.isEmpty()) {
        m_error = QStringLiteral("沒有資料表 %1").arg(table);
        return false;
    }
    QByteArray utf8 = name.toUtf8();
    std::unique_ptr<MdbTableDef, TableCloser> def(mdb_read_table_by_name(handle(m_mdb), utf8.data(), MDB_TABLE));
    if (!def || !mdb_read_columns(def.get())) {
        m_error = QStringLiteral("無法讀取資料表 %1").arg(name);
        return false;
    }
    // Rewound so that a table read before starts again from its first row.
    mdb_rewind_table(def.get());

    struct Bound {
        MdbColumn *column;
        int number; // 1-based, as mdb_bind_column counts
        std::vector<char> buffer;
        int length = 0;
    };
    std::vector<Bound> bound;
    bound.reserve(size_t(columnNames.size()));
    for (const QString &wanted : columnNames) {
        MdbColumn *found = nullptr;
        int number = 0;
        // Numbers follow the table's column order: the third column gets number 3.
        for (guint i = 0; i < def->num_cols && !found; ++i) {
            auto *column = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i));
            if (QString::fromUtf8(column->name).compare(wanted, Qt::CaseInsensitive) == 0) {
                found = column;
                number = int(i) + 1;
            }
        }
        // One unknown name fails the whole read before any row is fetched.
        if (!found) {
            m_error = QStringLiteral("資料表 %1 沒有欄位 %2").arg(name, wanted);
            return false;
        }
        bound.push_back({found, number, std::vector<char>(bindSize + 1), 0});
    }
    // Binding happens only after every column is found, so the vector no longer grows and the
    // buffer and length addresses given to libmdb stay fixed while rows are fetched.
    for (Bound &b : bound)
        mdb_bind_column(def.get(), b.number, b.buffer.data(), &b.length);

    // One row object is reused, and each fetch overwrites the same buffers, which is why a view
    // lasts only until the callback returns.
    AccessRow current;
    current.m_values.resize(bound.size());
    std::vector<void *> blobs(bound.size(), nullptr);
    while (mdb_fetch_row(def.get())) {
        for (size_t i = 0; i < bound.size(); ++i) {
            Bound &b = bound[i];
            // A zero length is how libmdb reports a null value.
            if (b.length == 0) {
                current.m_values[i] = QByteArrayView();
            } else if (b.column->col_type == MDB_OLE) {
                // OLE values are read in full instead of from the bound buffer. This column's blob
                // from the previous row is freed first, and the last blobs are freed after the
                // loop.
                size_t size = 0;
                g_free(blobs[i]);
                blobs[i] = mdb_ole_read_full(handle(m_mdb), b.column, &size);
                current.m_values[i] = QByteArrayView(static_cast<const char *>(blobs[i]), qsizetype(size));
            } else {
                current.m_values[i] = QByteArrayView(b.buffer.data(), b.length);
            }
        }
        row(current);
    }
    for (void *blob : blobs)
        g_free(blob);
    return true;
}

// Works in two passes. The first lists every required table that is absent, where a table with no
// columns counts as absent. Only when all are there does the second pass report the first missing
// column of any present table; absent optional tables are skipped.
QString MissingCodeTables(const AccessFile &file)
{
    QStringList missingTables;
    for (const icd::TableDefinition &table : icd::CodeDatabaseTables()) {
        if (table.required && file.columns(QLatin1String(table.name)).isEmpty())
            missingTables << QLatin1String(table.name);
    }
    if (!missingTables.isEmpty())
        return QStringLiteral("Access 資料庫中沒有資料表 %1").arg(missingTables.join(QStringLiteral("、")));
    for (const icd::TableDefinition &table : icd::CodeDatabaseTables()) {
        const QStringList present = file.columns(QLatin1String(table.name));
        if (present.isEmpty())
            continue;
        for (const QString &column : table.columns) {
            if (!present.contains(column, Qt::CaseInsensitive))
                return QStringLiteral("Access 資料庫的資料表 %1 沒有欄位 %2").arg(QLatin1String(table.name), column);
        }
    }
    return {};
}

void CopyAccessCodeTables(const QString &path, sqlite3 *sqlite)
{
    AccessFile file(path);
    if (!file.isOpen())
        icd::RaiseError(file.error());
    const QString missing = MissingCodeTables(file);
    if (!missing.isEmpty())
        icd::RaiseError(missing);

    // failure keeps the first error. Once it is set, run and the row callback do nothing and the
    // loop stops.
    QString failure;
    const auto run = [&](const QString &sql) {
        if (failure.isEmpty() && sqlite3_exec(sqlite, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            failure = QString::fromUtf8(sqlite3_errmsg(sqlite));
    };
    run(QStringLiteral("BEGIN"));
    for (const icd::TableDefinition &table : icd::CodeDatabaseTables()) {
        if (!failure.isEmpty())
            break;
        // Columns without type or constraint: every value comes as it is. A
        // table the file lacks (SOURCES may be) stays empty.
        run(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(table.name), table.columns.join(QStringLiteral(", "))));
        if (file.columns(QLatin1String(table.name)).isEmpty())
            continue;
        const QByteArray sql = icd::InsertStatement(table).toUtf8();
        sqlite3_stmt *insert = nullptr;
        if (failure.isEmpty() && sqlite3_prepare_v2(sqlite, sql.constData(), -1, &insert, nullptr) != SQLITE_OK)
            failure = QString::fromUtf8(sqlite3_errmsg(sqlite));
        if (!failure.isEmpty())
            break;
        const bool read = file.readRows(QLatin1String(table.name), table.columns, [&](const AccessRow &row) {
            if (!failure.isEmpty())
                return;
            // Column i goes to parameter i + 1, in the order of table.columns, which readRows also
            // follows. SQLITE_STATIC suits here because the views stay unchanged until the next
            // fetch, and step runs before that. The reset lets the next row bind again.
            for (qsizetype i = 0; i < row.size(); ++i) {
                const QByteArrayView value = row.value(i);
                if (row.isNull(i))
                    sqlite3_bind_null(insert, int(i) + 1);
                else
                    sqlite3_bind_text(insert, int(i) + 1, value.data(), int(value.size()), SQLITE_STATIC);
            }
            if (sqlite3_step(insert) != SQLITE_DONE)
                failure = QString::fromUtf8(sqlite3_errmsg(sqlite));
            sqlite3_reset(insert);
        });
        sqlite3_finalize(insert);
        // A false from readRows with no SQLite failure takes the file's own message.
        if (!read && failure.isEmpty())
            failure = file.error();
    }
    // With a failure, run skips COMMIT, so the transaction is still open for the ROLLBACK, which
    // also drops the tables created in it.
    run(QStringLiteral("COMMIT"));
    if (!failure.isEmpty()) {
        sqlite3_exec(sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
        icd::RaiseError(failure);
    }
}
