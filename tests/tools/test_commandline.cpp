// The data tool as a user meets it on the command line: help, mistakes in
// the arguments, and the report at the end.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// When the tool does not finish within a minute, exitCode stays -1 and both texts stay empty, so
// every comparison made on the run fails.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool inside the given folder, so relative file names in args resolve there and the test
// can check afterwards whether anything was written into it.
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

// Help is asked for in four ways, including after a command and its output file, where it must
// still take precedence over running build.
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
    // Help counts as a success: exit 0, the usage heading as the very first line, and nothing at
    // all on standard error.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(QStringLiteral("用法:\n")), qPrintable(run.out));
    QVERIFY(run.out.contains("--edition"));
    QCOMPARE(run.err, QString());
    // The folder must stay empty, which proves that even "build out.mdb --help" creates no file.
    QVERIFY(QDir(dir.path()).isEmpty());
}

// Each row pairs wrong arguments with the message that must open standard error. The rows cover
// unknown words, a value with no option, a file missing at the end or swallowed by the next
// option, and commands short of their files.
void TestCommandLine::mistakeIsNamedBeforeTheUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList{} << "沒有指定指令";
    QTest::newRow("unknown command") << QStringList{"make", "out.mdb"} << "不認得的指令「make」";
    QTest::newRow("unknown option") << QStringList{"build", "out.mdb", "--icd11", "a.tsv"}
                                    << "不認得的選項「--icd11」";
    QTest::newRow("value without option") << QStringList{"build", "out.mdb", "a.tsv"} << "「a.tsv」不是選項";
    QTest::newRow("file missing at the end") << QStringList{"build", "out.mdb", "--map"} << "--map 後面要接檔案";
    // --icd10 followed directly by --icd9 counts as a missing file, so a word that starts with --
    // is never taken as a file name.
    QTest::newRow("file missing before an option")
        << QStringList{"build", "out.mdb", "--icd10", "--icd9", "b.txt"} << "--icd10 後面要接檔案";
    QTest::newRow("edition missing") << QStringList{"build", "out.mdb", "--icd9", "b.txt", "--edition"}
                                     << "--edition 後面要接一個值";
    QTest::newRow("no output") << QStringList{"build", "--icd9", "b.txt"}
                               << "build 要先指定輸出檔:icd9db build OUT.mdb ...";
    QTest::newRow("no input") << QStringList{"build", "out.mdb", "--edition", "2023年中文版"}
                              << "build 至少要有 --icd10、--icd9、--map 或 --access 其中一個";
    QTest::newRow("sql without script") << QStringList{"sql", "out.mdb"}
                                        << "sql 要接兩個檔案:icd9db sql OUT.mdb SCRIPT.sql";
}

void TestCommandLine::mistakeIsNamedBeforeTheUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const ToolRun run = runTool(args, dir.path());
    // Mistakes in the arguments exit with 2, apart from the 1 of a run that failed, and nothing
    // reaches standard output.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    const QStringList lines = run.err.split(u'\n');
    // value() gives an empty string when the line is absent, so a too-short error text fails the
    // comparison instead of indexing past the list.
    QCOMPARE(lines.value(0), "icd9db: " + message);
    QCOMPARE(lines.value(1), QStringLiteral("用法:"));
    QVERIFY(QDir(dir.path()).isEmpty());
}

// A missing input is an error of the run, not of the arguments: exit 1, exactly one line on
// standard error, and no usage after it.
void TestCommandLine::unreadableInputIsOneLine()
{
    QTemporaryDir dir;
    const ToolRun run = runTool({"build", "out.mdb", "--icd9", "absent.tsv"}, dir.path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("icd9db: 找不到檔案:absent.tsv")), qPrintable(run.err));
    QCOMPARE(run.err.count(u'\n'), 1);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestCommandLine::reportSaysWhatEachFigureCounts()
{
    QTemporaryDir dir;
    // A00 and a00.0 give 2 rows, one Y and one N. Once a00.0 is folded to A000, the single
    // corrected code, their lengths are 3 and 4. The empty English name of the second row is the 1
    // without an English name.
    writeText(dir.filePath("icd10.tsv"), "code\tname_zh\tname_en\tvalid\n"
                                         "A00\t霍亂\tCholera\tN\n"
                                         "a00.0\t霍亂弧菌所致\t\tY\n");
    // Five rows less the repeated 001.0 to A000 leave 4 CM rows and 1 skipped line. A001 twice and
    // A011 once make 3 rows with 2 distinct codes missing from ICD10. With no ICD9 input, all 4
    // distinct ICD-9 codes are missing from it.
    writeText(dir.filePath("map.tsv"), "icd9\ticd10\n"
                                       "001.0\tA000\n"
                                       "001.1\tA001\n"
                                       "001.9\tA001\n"
                                       "002.0\tA011\n"
                                       "001.0\tA000\n");
    const ToolRun run = runTool({"build", "out.mdb", "--icd10", "icd10.tsv", "--map", "map.tsv"}, dir.path());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(u'\n');
    // Each figure must appear as a whole line of its own, which leaves the report's order and any
    // other lines free.
    for (const char *expected : {
             "ICD10 列數:2(可申報 Y:1;不可申報 N:1)",
             "ICD10 代碼依長度(不含小數點):3 碼:1、4 碼:1",
             "ICD10 代碼沒有中文名稱:0;沒有英文名稱:1",
             "CM 列數:4",
             "CM 中 ICD-10-CM 代碼不在 ICD10 的列數:3(不同代碼 2 個,例如 A001、A011)",
             "CM 中不在 ICD9 的不同 ICD-9-CM 代碼:4",
             "與已讀代碼或對照重複而略過的輸入列:1",
             "修正了大小寫、空白或小數點的代碼:1",
         })
        QVERIFY2(lines.contains(QString::fromUtf8(expected)), qPrintable(expected + QStringLiteral(" in:\n") + run.out));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
