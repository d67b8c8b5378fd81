// Where libmdb is not built (Windows), Access files are refused with a
// message that says what to do instead.

#include "db/accessreader.h"

#include "core/error.h"

namespace {

QString unavailable(const QString &path)
{
    return QStringLiteral("這個版本不能讀取 Access 資料庫檔案 %1。\n"
                          "請改用 SQLite 格式的資料庫:在 Linux 版用資料工具 icd9db 轉換後再開啟。")
        .arg(path);
}

} // namespace

AccessFile::AccessFile(const QString &path)
    : m_error(unavailable(path))
{
}

AccessFile::~AccessFile() = default;

QStringList AccessFile::tables() const
{
    return {};
}

QStringList AccessFile::columns(const QString &) const
{
    return {};
}

bool AccessFile::readRows(const QString &, const QStringList &, const RowFunction &)
{
    return false;
}

QString AccessFile::tableName(const QString &) const
{
    return {};
}

QString MissingCodeTables(const AccessFile &file)
{
    return file.error();
}

void CopyAccessCodeTables(const QString &path, sqlite3 *)
{
    icd::RaiseError(unavailable(path));
}

AccessTablesCopy::AccessTablesCopy(const QString &path, int)
{
    icd::RaiseError(unavailable(path));
}

AccessTablesCopy::~AccessTablesCopy() = default;

void LoadAccessCodeTables(const QString &path, QSqlDatabase &, int)
{
    icd::RaiseError(unavailable(path));
}
