// The data tool as a user meets it on the command line: help, mistakes in
// the arguments, and the report at the end.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList &args, const QString &folder)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.start(QStringLiteral(ICD_BIN_DIR "/icd9db"), args);
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestCommandLine final : public QObject {
    Q_OBJECT
private slots:
    void helpGoesToStandardOutput_data();
    void helpGoesToStandardOutput();
    void mistakeIsNamedBeforeTheUsage_data();
    void mistakeIsNamedBeforeTheUsage();
    void unreadableInputIsOneLine();
    void reportSaysWhatEachFigureCounts();
};

void TestCommandLine::helpGoesToStandardOutput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("--help") << QStringList{"--help"};
    QTest::newRow("-h") << QStringList{"-h"};
    QTest::newRow("help") << QStringList{"help"};
    QTest::newRow("after a command") << QStringList{"build", "out.mdb", "--help"};
}

void TestCommandLine::helpGoesToStandardOutput()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    const ToolRun run = runTool(args, dir.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("usage:\n"), qPrintable(run.out));
    QVERIFY(run.out.contains("--edition"));
    QCOMPARE(run.err, QString());
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestCommandLine::mistakeIsNamedBeforeTheUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"make", "out.mdb"} << "unknown command 'make'";
    QTest::newRow("unknown option") << QStringList{"build", "out.mdb", "--icd11", "a.tsv"}
                                    << "unknown option '--icd11'";
    QTest::newRow("value without option") << QStringList{"build", "out.mdb", "a.tsv"} << "'a.tsv' is not an option";
    QTest::newRow("file missing at the end") << QStringList{"build", "out.mdb", "--map"} << "--map needs a file";
    QTest::newRow("file missing before an option")
        << QStringList{"build", "out.mdb", "--icd10", "--icd9", "b.txt"} << "--icd10 needs a file";
    QTest::newRow("edition missing") << QStringList{"build", "out.mdb", "--icd9", "b.txt", "--edition"}
                                     << "--edition needs a value";
    QTest::newRow("no output") << QStringList{"build", "--icd9", "b.txt"}
                               << "build needs the output file first: icd9db build OUT.mdb ...";
    QTest::newRow("no input") << QStringList{"build", "out.mdb", "--edition", "2023年中文版"}
                              << "build needs at least one of --icd10, --icd9, --map or --access";
    QTest::newRow("sql without script") << QStringList{"sql", "out.mdb"}
                                        << "sql needs two files: icd9db sql OUT.mdb SCRIPT.sql";
}

void TestCommandLine::mistakeIsNamedBeforeTheUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const ToolRun run = runTool(args, dir.path());
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    const QStringList lines = run.err.split(u'\n');
    QCOMPARE(lines.value(0), "icd9db: " + message);
    QCOMPARE(lines.value(1), QStringLiteral("usage:"));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestCommandLine::unreadableInputIsOneLine()
{
    QTemporaryDir dir;
    const ToolRun run = runTool({"build", "out.mdb", "--icd9", "absent.tsv"}, dir.path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("icd9db: absent.tsv: cannot open the file"), qPrintable(run.err));
    QCOMPARE(run.err.count(u'\n'), 1);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestCommandLine::reportSaysWhatEachFigureCounts()
{
    QTemporaryDir dir;
    writeText(dir.filePath("icd10.tsv"), "code\tname_zh\tname_en\tvalid\n"
                                         "A00\t霍亂\tCholera\tN\n"
                                         "a00.0\t霍亂弧菌所致\t\tY\n");
    writeText(dir.filePath("map.tsv"), "icd9\ticd10\n"
                                       "001.0\tA000\n"
                                       "001.1\tA001\n"
                                       "001.9\tA001\n"
                                       "002.0\tA011\n"
                                       "001.0\tA000\n");
    const ToolRun run = runTool({"build", "out.mdb", "--icd10", "icd10.tsv", "--map", "map.tsv"}, dir.path());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(u'\n');
    for (const char *expected : {
             "ICD10 rows: 2 (valid for claims, Y: 1; not valid, N: 1)",
             "ICD10 codes by length without the dot: 3 characters: 1, 4 characters: 1",
             "ICD10 codes without a Chinese name: 0; without an English name: 1",
             "CM rows: 4",
             "CM rows whose ICD-10-CM code is not in ICD10: 3 (2 distinct codes, e.g. A001, A011)",
             "Distinct ICD-9-CM codes in CM that are not in ICD9: 4",
             "Input rows left out as repeats of a code or mapping already read: 1",
             "Codes whose letter case, spaces or dot were corrected: 1",
         })
        QVERIFY2(lines.contains(QString::fromUtf8(expected)), qPrintable(expected + QStringLiteral(" in:\n") + run.out));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
