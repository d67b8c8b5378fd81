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

// Never opens: m_mdb stays null, so isOpen() is false and error() gives the refusal.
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

// With no tables to check, the refusal itself is reported as what is missing.
QString MissingCodeTables(const AccessFile &file)
{
    return file.error();
}

void CopyAccessCodeTables(const QString &path, sqlite3 *)
{
    icd::RaiseError(unavailable(path));
}

// The reader option is still recognised. A reader started on this build exits at once with 1, the
// code for a failed copy, instead of going on as the normal program.
std::optional<int> RunAccessReaderMode(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], AccessReaderOption) == 0)
        return 1;
    return std::nullopt;
}

AccessReaderRun::AccessReaderRun(const QString &path, const QString &readerProgram, int timeLimitMs, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_readerProgram(readerProgram)
    , m_timeLimitMs(timeLimitMs)
{
}

AccessReaderRun::~AccessReaderRun() = default;

// Throws before any process is launched, so AccessTablesCopy's constructor throws without waiting,
// and finished() is never emitted.
void AccessReaderRun::start()
{
    icd::RaiseError(unavailable(m_path));
}

void AccessReaderRun::waitForFinished() {}

void AccessReaderRun::finish(const QString &problem)
{
    m_finished = true;
    m_problem = problem;
    emit finished();
}

void AccessReaderRun::onReaderEnded() {}

void AccessReaderRun::onTimeLimit() {}

AccessTablesCopy::AccessTablesCopy(const QString &path, const QString &readerProgram, int timeLimitMs)
    : m_run(path, readerProgram, timeLimitMs)
{
    m_run.start();
}

AccessTablesCopy::~AccessTablesCopy() = default;

void CopyReadAccessTables(QSqlDatabase &, const QString &)
{
    icd::RaiseError(unavailable(QString()));
}

// Refuses before reading, so db is left untouched.
void LoadAccessCodeTables(const QString &path, const QString &, QSqlDatabase &, int)
{
    icd::RaiseError(unavailable(path));
}
