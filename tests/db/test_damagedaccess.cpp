// A damaged Access file: libmdb loops for ever over a damaged catalogue, or
// never gets its bytes; the program's loader gives up in time and says so
// instead of freezing.

#include "core/codetables.h"
#include "core/error.h"
#include "db/accessreader.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

const QString mdbFolder = QStringLiteral(ICD_SHARED_DATA "/mdb");

// The loader's message for the file, on an in-memory database with the
// program's schema; empty when it loaded.
QString loadError(const QString &path, int timeLimitMs)
{
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("load"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.open();
        for (const QString &statement : icd::CodeDatabaseSchema().split(u';', Qt::SkipEmptyParts)) {
            if (!statement.trimmed().isEmpty())
                QSqlQuery(db).exec(statement);
        }
        try {
            LoadAccessCodeTables(path, BuiltProgramPath(), db, timeLimitMs);
        } catch (const icd::Error &error) {
            message = error.message();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("load"));
    return message;
}

} // namespace

class TestDamagedAccess final : public QObject {
    Q_OBJECT
private slots:
    void theLoaderGivesUpOnALibraryThatNeverEnds();
    void theLoaderGivesUpOnAFileThatNeverComes();
    void theLoaderPassesOnWhatIsMissing();
};

void TestDamagedAccess::theLoaderGivesUpOnALibraryThatNeverEnds()
{
    QTemporaryDir dir;
    const QString damaged = AccessFileLibmdbCannotFinish(dir.path());
    if (damaged.isEmpty())
        QSKIP("the Access test files are not there");

    // Whether libmdb then loops depends on memory it never set (a build with
    // sanitizers reads the catalogue to its end): either way the load ends
    // with an error, never with a hang or with tables.
    const QString message = loadError(damaged, 3000);
    QVERIFY2(message.contains(QStringLiteral("沒有讀完")) || message.contains(QStringLiteral("沒有資料表")),
             qPrintable(message));
}

void TestDamagedAccess::theLoaderGivesUpOnAFileThatNeverComes()
{
    // A pipe nobody writes to: opening it waits for ever.
    QTemporaryDir dir;
    const QString pipe = dir.filePath("icd9.mdb");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString message = loadError(pipe, 1000);
    QVERIFY2(message.contains(QStringLiteral("沒有讀完")), qPrintable(message));
}

void TestDamagedAccess::theLoaderPassesOnWhatIsMissing()
{
    const QString other = mdbFolder + "/nwind.mdb";
    if (!QFileInfo::exists(other))
        QSKIP("the Access test files are not there");
    QCOMPARE(loadError(other, 30000), QStringLiteral("Access 資料庫中沒有資料表 ICD10、ICD9、CM"));
}

QTEST_GUILESS_MAIN(TestDamagedAccess)
#include "test_damagedaccess.moc"
