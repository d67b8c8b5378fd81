// A damaged Access file: libmdb loops for ever over a damaged catalogue, or
// never gets its bytes; the program's loader gives up in time and says so
// instead of freezing.

#include "core/codetables.h"
#include "core/error.h"
#include "db/accessreader.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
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

// The first process found whose parent is parent, or 0.
pid_t childOf(qint64 parent)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (name) state ppid ...: the name may hold spaces.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            return pid_t(entry.toLongLong());
    }
    return 0;
}

// Still running: there, and not a zombie waiting to be reaped.
bool isRunning(pid_t process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return !line.mid(line.lastIndexOf(')') + 2).startsWith('Z');
}

qsizetype readerFolders(const QString &temporary)
{
    return QDir(temporary).entryList({QStringLiteral("icd-access-*")}, QDir::Dirs).size();
}

} // namespace

class TestDamagedAccess final : public QObject {
    Q_OBJECT
private slots:
    void theLoaderGivesUpOnALibraryThatNeverEnds();
    void theLoaderGivesUpOnAFileThatNeverComes();
    void theLoaderPassesOnWhatIsMissing();
    void theReaderEndsWithTheProgram();
    void theReaderKeepsToItsBounds_data();
    void theReaderKeepsToItsBounds();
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

void TestDamagedAccess::theReaderEndsWithTheProgram()
{
    // The program on a file that libmdb loops on, ended by a signal (no
    // destructor of its runs) while the reader works.
    QTemporaryDir dir;
    const QString damaged = AccessFileLibmdbCannotFinish(dir.path());
    if (damaged.isEmpty())
        QSKIP("the Access test files are not there");
    QVERIFY(QFile::rename(damaged, dir.filePath("icd9.mdb")));
    const QString program = dir.filePath("icd10tw");
    QVERIFY(QFile::copy(BuiltProgramPath(), program));
    QTemporaryDir temporary;
    QProcess running;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    running.setProcessEnvironment(environment);
    running.start(program, {});
    QVERIFY(running.waitForStarted());
    pid_t reader = 0;
    for (int tries = 0; tries < 100 && !reader; ++tries) {
        QTest::qWait(50);
        reader = childOf(running.processId());
    }
    QTest::qWait(500);
    if (!reader || !isRunning(reader)) {
        running.kill();
        running.waitForFinished();
        QSKIP("libmdb read this damaged file to its end on this build");
    }
    QCOMPARE(readerFolders(temporary.path()), 1);

    ::kill(pid_t(running.processId()), SIGTERM);
    QVERIFY(running.waitForFinished(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(reader), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(readerFolders(temporary.path()), 0, 5000);
}

void TestDamagedAccess::theReaderKeepsToItsBounds_data()
{
    QTest::addColumn<bool>("parentGone");
    QTest::newRow("parent gone before the reader looked") << true;
    QTest::newRow("processor time spent") << false;
}

void TestDamagedAccess::theReaderKeepsToItsBounds()
{
    QFETCH(bool, parentGone);
    QTemporaryDir dir;
    const QString damaged = AccessFileLibmdbCannotFinish(dir.path());
    if (damaged.isEmpty())
        QSKIP("the Access test files are not there");
    const QString folder = dir.filePath("reader");
    QVERIFY(QDir().mkpath(folder));
    // Process 1 is no reader's parent: the reader finds its own gone.
    const qint64 parent = parentGone ? 1 : QCoreApplication::applicationPid();
    QProcess reader;
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start(BuiltProgramPath(), {QString::fromLatin1(AccessReaderOption), damaged, folder + "/tables.sqlite",
                                      QString::number(parent), QStringLiteral("1")});
    // One second of processor time, which a loaded machine may spread
    // over many more.
    QVERIFY(reader.waitForFinished(30000));
    if (parentGone) {
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 3);
        QVERIFY(!QFileInfo::exists(folder));
    } else {
        // Ended by its processor-time bound, or done when libmdb did not loop.
        QVERIFY(reader.exitStatus() == QProcess::CrashExit || reader.exitCode() == 1);
    }
}

QTEST_GUILESS_MAIN(TestDamagedAccess)
#include "test_damagedaccess.moc"
