// The data tool never destroys what stands at its output: an input, a
// folder, a device or a file that is no code database is refused; an old
// database is replaced in one step; an interrupted build leaves no
// half-written file.

#include "tests/support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

const QByteArray mapping = "icd9\ticd10\n001.0\tA000\n";

QString dataTool()
{
    // ICD_BIN_DIR is a string literal joined to the file name at compile time, so every test runs
    // the built icd9db binary as a separate process.
    return QStringLiteral(ICD_BIN_DIR "/icd9db");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Inside this void helper QVERIFY only returns from the helper; the calling test goes on, and
    // the failure it recorded is what fails the test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as a marker text rather than as empty bytes, so comparing
    // it with real contents fails instead of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Result of one tool run: its exit code and its standard error decoded as UTF-8, where the tests
// look for the tool's message fragments.
struct Run {
    int exitCode = -1;
    QString error;
};

Run runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(dataTool(), arguments);
    // Waits up to two minutes; standard output is never read here, only the exit code and the
    // error text are returned.
    tool.waitForFinished(120000);
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

// Enough codes that a build of them takes a while.
void writeManyCodes(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("code\tname_zh\tname_en\tvalid\n");
    // Each code is S followed by i in base 36, padded to six digits and upper-cased: i = 35 gives
    // "00000z", then "S00000Z". The 600000 rows are the count codeCount must later report.
    for (int i = 0; i < 600000; ++i)
        file.write(QStringLiteral("S%1\t名稱\tName\tY\n").arg(i, 6, 36, QLatin1Char('0')).toUpper().toUtf8());
}

// The temporary files of builds of the database in folder.
QStringList partFiles(const QString &folder)
{
    // QDir::System also lists pipes, sockets and device nodes, so any node named *.part counts,
    // not only regular files.
    return QDir(folder).entryList({"*.part"}, QDir::Files | QDir::System);
}

// Starts a build and waits until it writes its temporary file.
void startWriting(QProcess &tool, const QStringList &arguments, const QString &folder)
{
    tool.start(dataTool(), arguments);
    QVERIFY(tool.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // Polls each millisecond, with Qt events processed, until a part file appears, the tool stops
    // running, or two minutes pass; the last two cases fall through to the check below.
    while (partFiles(folder).isEmpty() && tool.state() == QProcess::Running && waited.elapsed() < 120000)
        QTest::qWait(1);
    QVERIFY2(!partFiles(folder).isEmpty(), "the build did not start writing");
}

// A signal's disposition in the tool as it starts: as a terminal or nohup
// leaves it, whatever the test runner's own is.
void startWithSignal(QProcess &tool, int signal, bool ignored)
{
    // The modifier runs in the child after fork and before exec, so the tool starts with exactly
    // this disposition; SIG_IGN is kept across exec, which is how nohup works. It must be set
    // before start.
    tool.setChildProcessModifier([signal, ignored] { std::signal(signal, ignored ? SIG_IGN : SIG_DFL); });
}

qint64 codeCount(const QString &database)
{
    sqlite3 *db = nullptr;
    qint64 count = -1;
    // Returns -1 if the file cannot be opened read-only, has no ICD10 table, or yields no count
    // row. sqlite3_open_v2 can hand back a handle even when it fails, so the close below runs on
    // every path; closing or finalizing a null handle does nothing.
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM ICD10", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

} // namespace

// Each slot builds into a fresh temporary folder and checks the exit code, the message and which
// files remain, so a stray lock or part file fails the test.
class TestOutputSafety final : public QObject {
    Q_OBJECT
private slots:
    void refusesAnOutputItMustNotReplace_data();
    void refusesAnOutputItMustNotReplace();
    void replacesAnOldDatabaseInOneStep();
    void anInterruptedBuildLeavesNoPartFile_data();
    void anInterruptedBuildLeavesNoPartFile();
    void aHangupIgnoredAtStartStaysIgnored();
    void aSecondBuildOfTheSameOutputIsRefused();
    void aBuildThatWasKilledBlocksNoOther();
};

void TestOutputSafety::refusesAnOutputItMustNotReplace_data()
{
    // kind chooses what stands at the output path, force whether --force is passed, expected a
    // fragment the error text must contain. Inputs, folders, pipes and devices are refused even
    // with --force; the text file is refused only without it.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the input itself") << "input" << false << "輸出檔也是輸入檔";
    QTest::newRow("the input itself, forced") << "input" << true << "輸出檔也是輸入檔";
    QTest::newRow("the input by another spelling") << "input spelled" << false << "輸出檔也是輸入檔";
    QTest::newRow("the input through a link") << "input link" << true << "輸出檔也是輸入檔";
    QTest::newRow("a folder") << "folder" << true << "輸出位置是資料夾";
    QTest::newRow("a pipe, forced") << "pipe" << true << "不是一般檔案";
    QTest::newRow("a device") << "device" << true << "不是一般檔案";
    QTest::newRow("a pipe where the lock goes") << "lock pipe" << true << "鎖定檔";
    QTest::newRow("a text file") << "text" << false << "不是代碼資料庫;確定要取代請加上 --force";
    QTest::newRow("another program's SQLite file") << "sqlite" << false << "不是代碼資料庫";
}

void TestOutputSafety::refusesAnOutputItMustNotReplace()
{
    QFETCH(QString, kind);
    QFETCH(bool, force);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString input = dir.filePath("map.tsv");
    writeBytes(input, mapping);
    QString output = dir.filePath("out.mdb");
    // output starts as out.mdb; each kind either points it at the input or places something at
    // that path before the run.
    if (kind == u"input") {
        output = input;
    } else if (kind == u"input spelled") {
        QDir(dir.path()).mkdir("sub");
        // Names the input through a folder and "..", so the refusal cannot rest on comparing path
        // strings; sub must exist for the path to resolve.
        output = dir.filePath("sub/../map.tsv");
    } else if (kind == u"input link") {
        // On Unix QFile::link makes a symbolic link, so out.mdb is another name for the input
        // file.
        QVERIFY(QFile::link(input, output));
    } else if (kind == u"folder") {
        QDir(dir.path()).mkdir("out.mdb");
    } else if (kind == u"pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
    } else if (kind == u"lock pipe") {
        // The output path itself stays absent; the pipe sits at output + ".lock", where the tool's
        // lock file goes, hence the expected 鎖定檔 message.
        QCOMPARE(::mkfifo(QFile::encodeName(output + ".lock").constData(), 0600), 0);
    } else if (kind == u"device") {
        // A node of its own, never a system one: the tool once removed them.
        if (::mknod(QFile::encodeName(output).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("cannot make a device node here (not root)");
    } else if (kind == u"text") {
        writeBytes(output, "notes of yesterday\n");
    } else if (kind == u"sqlite") {
        // A real SQLite file whose only table is NOTES: its header is SQLite's, but it holds none
        // of the tool's tables, and it must still be refused without --force.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(output).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE NOTES (TEXT); INSERT INTO NOTES VALUES ('x');", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    // Snapshot before the run. isFile follows a symbolic link, so in the link case the target's
    // bytes are compared too; folders, pipes and devices are not read.
    QFileInfo before(output);
    const QByteArray inputBefore = readBytes(input);
    const bool wasFile = before.isFile();
    const QByteArray outputBefore = wasFile ? readBytes(output) : QByteArray();

    QStringList arguments{"build", output, "--map", input};
    if (force)
        arguments << "--force";
    const Run run = runTool(arguments);
    // Every refusal ends with exit code 1; on a mismatch the whole error text is printed.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.error.contains(expected), qPrintable(run.error));
    QCOMPARE(readBytes(input), inputBefore);
    if (wasFile)
        QCOMPARE(readBytes(output), outputBefore);
    // The pipe must still be there and still not a regular file, so it was neither removed nor
    // replaced.
    if (kind == u"pipe")
        QVERIFY(QFileInfo(output).exists() && !QFileInfo(output).isFile());
    if (kind == u"device") {
        struct stat node;
        // The device node must still exist as a character device.
        QVERIFY(::stat(QFile::encodeName(output).constData(), &node) == 0 && S_ISCHR(node.st_mode));
    }
    // A refused build leaves no temporary file behind.
    QCOMPARE(partFiles(dir.path()), QStringList());
}

void TestOutputSafety::replacesAnOldDatabaseInOneStep()
{
    QTemporaryDir dir;
    const QString input = dir.filePath("map.tsv");
    writeBytes(input, mapping);
    const QString output = dir.filePath("icd9.mdb");
    // First build creates the database whose bytes the open reader below must keep seeing.
    QCOMPARE(runTool({"build", output, "--map", input}).exitCode, 0);
    const QByteArray first = readBytes(output);

    // A program reading the old file keeps reading the old file: the new
    // one takes the name in one step, never written over the old bytes.
    QFile reader(output);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    struct stat old;
    QCOMPARE(::stat(QFile::encodeName(output).constData(), &old), 0);
    // A second pair makes the next build's file differ from the first.
    writeBytes(input, mapping + "002.0\tA01\n");
    QCOMPARE(runTool({"build", output, "--map", input}).exitCode, 0);
    struct stat replaced;
    QCOMPARE(::stat(QFile::encodeName(output).constData(), &replaced), 0);
    // A new inode number shows the name now points at another file, as when a finished file is
    // renamed over the old one, rather than the old file being rewritten in place.
    QVERIFY(old.st_ino != replaced.st_ino);
    // The reader opened before the rebuild still reads the first build's bytes through its open
    // descriptor.
    QCOMPARE(reader.readAll(), first);
    QVERIFY(readBytes(output) != first);

    // A text file given with --force is replaced too.
    writeBytes(output, "notes");
    QCOMPARE(runTool({"build", output, "--map", input, "--force"}).exitCode, 0);
    // Every SQLite database begins with this header string, so the notes file was replaced by a
    // database.
    QVERIFY(readBytes(output).startsWith("SQLite format 3"));
    // Only these two files remain: no lock, part or backup file is left beside the database.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"icd9.mdb", "map.tsv"}));
}

void TestOutputSafety::anInterruptedBuildLeavesNoPartFile_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestOutputSafety::anInterruptedBuildLeavesNoPartFile()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString input = dir.filePath("icd10.tsv");
    writeManyCodes(input);
    const QString output = dir.filePath("icd9.mdb");
    // A small database made from sample SQL by the tool's sql command; these bytes must survive
    // the interrupted build.
    QProcess::execute(dataTool(), {"sql", output, QStringLiteral(ICD_SOURCE_DIR "/data/sample.sql")});
    const QByteArray old = readBytes(output);
    QVERIFY(old.startsWith("SQLite format 3"));

    QProcess tool;
    // Default disposition, so the signal ends the tool unless the tool itself handles it.
    startWithSignal(tool, signal, false);
    startWriting(tool, {"build", output, "--icd10", input}, dir.path());
    ::kill(pid_t(tool.processId()), signal);
    QVERIFY(tool.waitForFinished(60000));
    // CrashExit means the tool ended by the signal rather than by exiting with a code; even so, no
    // part file and no lock may remain.
    QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
    QCOMPARE(partFiles(dir.path()), QStringList());
    QCOMPARE(readBytes(output), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"icd10.tsv", "icd9.mdb"}));
}

void TestOutputSafety::aHangupIgnoredAtStartStaysIgnored()
{
    // As under nohup: the terminal closing must not end the build.
    QTemporaryDir dir;
    const QString input = dir.filePath("icd10.tsv");
    writeManyCodes(input);
    const QString output = dir.filePath("icd9.mdb");
    QProcess tool;
    // SIGHUP ignored before exec, as under nohup; the hangup sent below must then have no effect.
    startWithSignal(tool, SIGHUP, true);
    startWriting(tool, {"build", output, "--icd10", input}, dir.path());
    ::kill(pid_t(tool.processId()), SIGHUP);
    QVERIFY(tool.waitForFinished(120000));
    // The build must finish normally and hold all 600000 codes.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(codeCount(output), 600000);
}

void TestOutputSafety::aSecondBuildOfTheSameOutputIsRefused()
{
    QTemporaryDir dir;
    const QString many = dir.filePath("icd10.tsv");
    // The large input keeps the first build writing long enough for the second to start while it
    // runs.
    writeManyCodes(many);
    const QString few = dir.filePath("map.tsv");
    writeBytes(few, mapping);
    const QString output = dir.filePath("icd9.mdb");

    QProcess first;
    startWriting(first, {"build", output, "--icd10", many}, dir.path());
    // Second build of the same output with the small mapping, started while the first still
    // writes.
    const Run second = runTool({"build", output, "--map", few});
    QCOMPARE(second.exitCode, 1);
    QVERIFY2(second.error.contains(QStringLiteral("另一個建置")), qPrintable(second.error));
    QVERIFY(first.waitForFinished(120000));
    QCOMPARE(first.exitCode(), 0);
    // The first build's standard output begins with 已建立, a space and the output path.
    QVERIFY(QString::fromUtf8(first.readAllStandardOutput()).startsWith(QStringLiteral("已建立 ") + output));
    // All 600000 rows show the database is the first build's, not the second's.
    QCOMPARE(codeCount(output), 600000);
    // Neither build leaves a lock or part file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"icd10.tsv", "icd9.mdb", "map.tsv"}));
}

void TestOutputSafety::aBuildThatWasKilledBlocksNoOther()
{
    // Killed outright, a build cleans nothing up: the next one takes its
    // lock over and removes its temporary file.
    QTemporaryDir dir;
    const QString many = dir.filePath("icd10.tsv");
    writeManyCodes(many);
    const QString few = dir.filePath("map.tsv");
    writeBytes(few, mapping);
    const QString output = dir.filePath("icd9.mdb");
    QProcess killed;
    startWriting(killed, {"build", output, "--icd10", many}, dir.path());
    // QProcess::kill sends SIGKILL on Unix, which cannot be caught, so the killed build leaves its
    // lock and part file.
    killed.kill();
    QVERIFY(killed.waitForFinished(60000));

    const Run next = runTool({"build", output, "--map", few});
    // The next build succeeds despite the leftovers; the error text is printed if it does not.
    QVERIFY2(next.exitCode == 0, qPrintable(next.error));
    // The killed build's part file is gone and no lock file remains.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"icd10.tsv", "icd9.mdb", "map.tsv"}));
}

QTEST_GUILESS_MAIN(TestOutputSafety)
#include "test_outputsafety.moc"
