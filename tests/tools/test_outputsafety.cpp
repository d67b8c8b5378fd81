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
    return QStringLiteral(ICD_BIN_DIR "/icd9db");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

struct Run {
    int exitCode = -1;
    QString error;
};

Run runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(dataTool(), arguments);
    tool.waitForFinished(120000);
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
}

} // namespace

class TestOutputSafety final : public QObject {
    Q_OBJECT
private slots:
    void refusesAnOutputItMustNotReplace_data();
    void refusesAnOutputItMustNotReplace();
    void replacesAnOldDatabaseInOneStep();
    void anInterruptedBuildLeavesNoPartFile_data();
    void anInterruptedBuildLeavesNoPartFile();
};

void TestOutputSafety::refusesAnOutputItMustNotReplace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the input itself") << "input" << false << "the output is also an input";
    QTest::newRow("the input itself, forced") << "input" << true << "the output is also an input";
    QTest::newRow("the input by another spelling") << "input spelled" << false << "the output is also an input";
    QTest::newRow("the input through a link") << "input link" << true << "the output is also an input";
    QTest::newRow("a folder") << "folder" << true << "the output is a folder";
    QTest::newRow("a pipe, forced") << "pipe" << true << "not a regular file";
    QTest::newRow("a device") << "device" << true << "not a regular file";
    QTest::newRow("a text file") << "text" << false << "not a code database; give --force";
    QTest::newRow("another program's SQLite file") << "sqlite" << false << "not a code database";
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
    if (kind == u"input") {
        output = input;
    } else if (kind == u"input spelled") {
        QDir(dir.path()).mkdir("sub");
        output = dir.filePath("sub/../map.tsv");
    } else if (kind == u"input link") {
        QVERIFY(QFile::link(input, output));
    } else if (kind == u"folder") {
        QDir(dir.path()).mkdir("out.mdb");
    } else if (kind == u"pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
    } else if (kind == u"device") {
        // A node of its own, never a system one: the tool once removed them.
        if (::mknod(QFile::encodeName(output).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("cannot make a device node here (not root)");
    } else if (kind == u"text") {
        writeBytes(output, "notes of yesterday\n");
    } else if (kind == u"sqlite") {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(output).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE NOTES (TEXT); INSERT INTO NOTES VALUES ('x');", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    QFileInfo before(output);
    const QByteArray inputBefore = readBytes(input);
    const bool wasFile = before.isFile();
    const QByteArray outputBefore = wasFile ? readBytes(output) : QByteArray();

    QStringList arguments{"build", output, "--map", input};
    if (force)
        arguments << "--force";
    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.error.contains(expected), qPrintable(run.error));
    QCOMPARE(readBytes(input), inputBefore);
    if (wasFile)
        QCOMPARE(readBytes(output), outputBefore);
    if (kind == u"pipe")
        QVERIFY(QFileInfo(output).exists() && !QFileInfo(output).isFile());
    if (kind == u"device") {
        struct stat node;
        QVERIFY(::stat(QFile::encodeName(output).constData(), &node) == 0 && S_ISCHR(node.st_mode));
    }
    QCOMPARE(QDir(dir.path()).entryList({"*.part"}, QDir::Files | QDir::System), QStringList());
}

void TestOutputSafety::replacesAnOldDatabaseInOneStep()
{
    QTemporaryDir dir;
    const QString input = dir.filePath("map.tsv");
    writeBytes(input, mapping);
    const QString output = dir.filePath("icd9.mdb");
    QCOMPARE(runTool({"build", output, "--map", input}).exitCode, 0);
    const QByteArray first = readBytes(output);

    // A program reading the old file keeps reading the old file: the new
    // one takes the name in one step, never written over the old bytes.
    QFile reader(output);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    struct stat old;
    QCOMPARE(::stat(QFile::encodeName(output).constData(), &old), 0);
    writeBytes(input, mapping + "002.0\tA01\n");
    QCOMPARE(runTool({"build", output, "--map", input}).exitCode, 0);
    struct stat replaced;
    QCOMPARE(::stat(QFile::encodeName(output).constData(), &replaced), 0);
    QVERIFY(old.st_ino != replaced.st_ino);
    QCOMPARE(reader.readAll(), first);
    QVERIFY(readBytes(output) != first);

    // A text file given with --force is replaced too.
    writeBytes(output, "notes");
    QCOMPARE(runTool({"build", output, "--map", input, "--force"}).exitCode, 0);
    QVERIFY(readBytes(output).startsWith("SQLite format 3"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"icd9.mdb", "map.tsv"}));
}

void TestOutputSafety::anInterruptedBuildLeavesNoPartFile_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void TestOutputSafety::anInterruptedBuildLeavesNoPartFile()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    // Enough codes that the writing takes a while.
    const QString input = dir.filePath("icd10.tsv");
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("code\tname_zh\tname_en\tvalid\n");
        for (int i = 0; i < 600000; ++i)
            file.write(QStringLiteral("S%1\t名稱\tName\tY\n").arg(i, 6, 36, QLatin1Char('0')).toUpper().toUtf8());
    }
    const QString output = dir.filePath("icd9.mdb");
    QProcess::execute(dataTool(), {"sql", output, QStringLiteral(ICD_SOURCE_DIR "/data/sample.sql")});
    const QByteArray old = readBytes(output);
    QVERIFY(old.startsWith("SQLite format 3"));

    QProcess tool;
    tool.start(dataTool(), {"build", output, "--icd10", input});
    QVERIFY(tool.waitForStarted());
    const QString part = output + ".part";
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(part) && tool.state() == QProcess::Running && waited.elapsed() < 120000)
        QTest::qWait(1);
    QVERIFY2(QFileInfo::exists(part), "the build did not start writing");
    ::kill(pid_t(tool.processId()), signal);
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
    QVERIFY(!QFileInfo::exists(part));
    QCOMPARE(readBytes(output), old);
}

QTEST_GUILESS_MAIN(TestOutputSafety)
#include "test_outputsafety.moc"
