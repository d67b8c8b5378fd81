// Inputs made to hurt the data tool: workbooks that inflate without bound,
// cell references past the last column, rejected workbooks by the hundred,
// bytes no encoding knows, lines without end and an Access file that sends
// the library reading it round for ever.

#include "core/legacycodec.h"
#include "tools/gatheredrows.h"
#include "tools/nhiatable.h"
#include "tools/xlsxreader.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <zip.h>

namespace {

// A minimal package: the relationship rId1 points the workbook's one sheet, named ICD-10-CM, at
// worksheets/sheet1.xml.
const QByteArray rels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
const QByteArray workbookXml =
    R"(<?xml version="1.0"?><workbook xmlns:r="r"><sheets><sheet name="ICD-10-CM" r:id="rId1"/></sheets></workbook>)";

QByteArray sheetOf(const QByteArray &rows)
{
    return "<?xml version=\"1.0\"?><worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

// Row 1 names the columns CODE, USE, ENGLISH and CHINESE in A to D, the names by which the reader
// finds its columns.
QByteArray header()
{
    return R"(<row r="1"><c r="A1" t="inlineStr"><is><t>CODE</t></is></c><c r="B1" t="inlineStr"><is><t>USE</t></is></c>)"
           R"(<c r="C1" t="inlineStr"><is><t>ENGLISH</t></is></c><c r="D1" t="inlineStr"><is><t>CHINESE</t></is></c></row>)";
}

// A package of the named parts, compressed.
void writePackage(const QString &path, const QList<QPair<QByteArray, QByteArray>> &parts)
{
    // Each buffer is lent to libzip without a free flag and is read only at zip_close, so the
    // QByteArrays in parts must still exist when zip_close runs. ZIP_TRUNCATE replaces any earlier
    // file at the path.
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    for (const auto &[name, bytes] : parts) {
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        QVERIFY(zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE) >= 0);
    }
    QCOMPARE(zip_close(archive), 0);
}

void writeWorkbook(const QString &path, const QByteArray &sheet, const QByteArray &workbook = workbookXml,
                   const QByteArray &sharedStrings = {})
{
    QList<QPair<QByteArray, QByteArray>> parts{{"xl/_rels/workbook.xml.rels", rels}, {"xl/workbook.xml", workbook},
                                               {"xl/worksheets/sheet1.xml", sheet}};
    // xl/sharedStrings.xml is added only for a non-empty argument, so workbooks that use only
    // inline strings carry no such part.
    if (!sharedStrings.isEmpty())
        parts.append({"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst>" + sharedStrings + "</sst>"});
    writePackage(path, parts);
}

// rows rows of the code A00 (the first shared string), each also with a
// cell in the last column, XFD.
QByteArray rowsReachingTheLastColumn(int rows)
{
    // The first two cells carry no r attribute, so they take the next columns: A holds shared
    // string 0 and B the value 0. The third cell names XFD, which makes every row as wide as a
    // sheet can be.
    return QByteArray(R"(<row><c t="s"><v>0</v></c><c><v>0</v></c><c r="XFD9"><v>1</v></c></row>)").repeated(rows);
}

// Reads the workbook's table as the tool does; the error's text, or empty.
QString importError(const QString &path)
{
    // Only icd::Error is caught, and an empty result means the import went through.
    GatheredRows tables;
    try {
        ImportIcd10Workbook(path, QString(), tables, nullptr);
    } catch (const icd::Error &error) {
        return error.message();
    }
    return {};
}

int openDescriptors()
{
    // Counts the entries of /proc/self/fd. The listing's own descriptor is counted the same way on
    // every call, so two counts can be compared.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace

class TestHostileInputs final : public QObject {
    Q_OBJECT
private slots:
    void workbooksPastTheBoundsAreRefused_data();
    void workbooksPastTheBoundsAreRefused();
    void aWorkbookWithinTheBoundsIsRead();
    void rejectedWorkbooksLeaveNothingOpen();
    void undecodableLinesAreCountedAndNamed();
    void aLineWithoutEndIsRefused();
    void anAccessFileTheLibraryCannotFinishIsRefused();
    void aPipeOrADeviceIsNamedNeverRead_data();
    void aPipeOrADeviceIsNamedNeverRead();
};

void TestHostileInputs::workbooksPastTheBoundsAreRefused_data()
{
    // Each row builds a workbook that breaks exactly one limit and gives a fragment that the error
    // text must contain.
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("workbook");
    QTest::addColumn<QByteArray>("sharedStrings");
    QTest::addColumn<QString>("expected");
    // Opens row 2 with the code A00 and USE 1 but leaves the row unclosed, so each case appends
    // its own cell and the closing </row>.
    const QByteArray code = R"(<row r="2"><c r="A2" t="inlineStr"><is><t>A00</t></is></c><c r="B2"><v>1</v></c>)";
    // Sixteen letters of column name exceed 64 bits when read in base 26. XFE, in the next row, is
    // the first column past the last one, XFD.
    QTest::newRow("a column past XFD") << sheetOf(header() + R"(<row r="2"><c r="AAAAAAAAAAAAAAAA2"><v>1</v></c></row>)")
                                       << workbookXml << QByteArray() << "儲存格位址不正確";
    QTest::newRow("the column just past XFD")
        << sheetOf(header() + R"(<row r="2"><c r="XFE2"><v>1</v></c></row>)") << workbookXml << QByteArray() << "儲存格位址不正確";
    // A single text of 40,000 characters and 4000 runs of 10 characters both add up to 40,000,
    // past 32767. The second case shows the limit applies to the cell's joined text, not to each
    // run.
    QTest::newRow("a cell of 40,000 characters")
        << sheetOf(header() + code + "<c r=\"C2\" t=\"inlineStr\"><is><t>" + QByteArray(40000, 'x')
                   + "</t></is></c></row>")
        << workbookXml << QByteArray() << "有一格超過 32767 個字元";
    QTest::newRow("a cell of many runs")
        << sheetOf(header() + code + "<c r=\"C2\" t=\"inlineStr\"><is>" + QByteArray("<r><t>xxxxxxxxxx</t></r>").repeated(4000)
                   + "</is></c></row>")
        << workbookXml << QByteArray() << "有一格超過 32767 個字元";
    // Each of the 40 cells holds 30,000 characters and stays under the per-cell limit, but
    // together they make a row of 1,200,000 characters.
    QTest::newRow("a row of many long cells")
        << sheetOf(header() + "<row r=\"2\">"
                   + QByteArray("<c t=\"inlineStr\"><is><t>" + QByteArray(30000, 'y') + "</t></is></c>").repeated(40)
                   + "</row>")
        << workbookXml << QByteArray() << "有一列合計超過";
    // 2 << 20 is 2,097,152 digits in one <v>, twice the 1,048,576-byte limit on a single text.
    QTest::newRow("a text of 2 MB") << sheetOf(header() + code + "<c r=\"C2\"><v>" + QByteArray(2 << 20, '7')
                                               + "</v></c></row>")
                                    << workbookXml << QByteArray() << "超過 1048576 位元組";
    // (17 << 20) / 16 copies of a 16-byte comment make workbook.xml 17 MiB once inflated, past the
    // 16 MB limit, although it compresses to little.
    QTest::newRow("a workbook part of 17 MB")
        << sheetOf(header()) << workbookXml + QByteArray("<!-- padding -->").repeated((17 << 20) / 16) << QByteArray()
        << "解壓縮後超過 16 MB";
    // Small on disk, huge inside: bounded by what they hold.
    QTest::newRow("a million and one shared strings")
        << sheetOf(header()) << workbookXml << QByteArray("<si><t>x</t></si>").repeated(1'000'001)
        << "共用字串超過 1000000 個";
    // 2000 strings of 17,000 characters make 34,000,000 characters, past the total of 33,554,432.
    QTest::newRow("shared strings of 34 million characters")
        << sheetOf(header()) << workbookXml
        << QByteArray("<si><t>" + QByteArray(17000, 'x') + "</t></si>").repeated(2000) << "共用字串合計超過 33554432 個字元";
    // 300,000 data rows plus the header make 300,001 rows, one past the limit; the one shared
    // string is the code A00 that every row refers to.
    QTest::newRow("300,001 rows reaching XFD")
        << sheetOf(header() + rowsReachingTheLastColumn(300'000)) << workbookXml << QByteArray("<si><t>A00</t></si>")
        << "超過 300000 列";
    // 126 rows of 16,000 empty cells make 2,016,000 cells, past the 2,000,000 limit although no
    // cell holds anything.
    QTest::newRow("two million empty cells")
        << sheetOf(header() + QByteArray("<row>" + QByteArray("<c/>").repeated(16000) + "</row>").repeated(126))
        << workbookXml << QByteArray() << "超過 2000000 格";
}

void TestHostileInputs::workbooksPastTheBoundsAreRefused()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, workbook);
    QFETCH(QByteArray, sharedStrings);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("table.xlsx");
    writeWorkbook(path, sheet, workbook, sharedStrings);
    const QString error = importError(path);
    QVERIFY2(error.contains(expected), qPrintable(error));
}

void TestHostileInputs::aWorkbookWithinTheBoundsIsRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("table.xlsx");
    // Exactly 32767 characters in one cell and a cell in XFD sit on the limits and must both be
    // accepted.
    writeWorkbook(path, sheetOf(header() + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>A00</t></is></c><c r="B2"><v>0</v></c>)"
                                "<c r=\"C2\" t=\"inlineStr\"><is><t>" + QByteArray(32767, 'x')
                                + R"(</t></is></c><c r="XFD2" t="inlineStr"><is><t>霍亂</t></is></c></row>)"));
    // The Chinese name is found by the header in column D; XFD is the last column.
    QCOMPARE(importError(path), QString());
}

// One package lacks workbook.xml and another has a truncated one. Each is rejected 50 times, so a
// descriptor left open by either path would raise the count by at least 50.
void TestHostileInputs::rejectedWorkbooksLeaveNothingOpen()
{
    QTemporaryDir dir;
    const QString noWorkbook = dir.filePath("no-workbook.xlsx");
    writePackage(noWorkbook, {{"xl/_rels/workbook.xml.rels", rels}});
    const QString damaged = dir.filePath("damaged.xlsx");
    writeWorkbook(damaged, sheetOf(header()), "<workbook><sheets><sheet");
    const int before = openDescriptors();
    for (int i = 0; i < 50; ++i) {
        QVERIFY(importError(noWorkbook).contains("缺少 xl/workbook.xml"));
        QVERIFY(importError(damaged).contains("xl/workbook.xml 已損壞"));
    }
    QCOMPARE(openDescriptors(), before);
}

void TestHostileInputs::undecodableLinesAreCountedAndNamed()
{
    QTemporaryDir dir;
    const QString table = dir.filePath("table.csv");
    // Only the readable parts go through the encoder, so the two inserted pairs are the only
    // undecodable bytes.
    const auto big5 = [](const QString &text) { return icd::EncodeLegacy(text, icd::LegacyEncoding::Big5); };
    QByteArray bytes = big5(QStringLiteral("代碼,USE,英文名稱,中文名稱\nA00,0,Cholera,霍亂\n"));
    // 0xA1 leads a Big5 character; a space cannot follow it.
    bytes += "A000,1,Cholera due to Vibrio,\xA1\x20\n";
    bytes += big5(QStringLiteral("A001,1,Cholera eltor,霍亂\n"));
    bytes += "A009,1,Cholera unspecified,\xA1\x20x\n";
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    QProcess tool;
    tool.start(QStringLiteral(ICD_BIN_DIR "/icd9db"), {"build", dir.filePath("icd9.mdb"), "--icd10", table});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const QString report = QString::fromUtf8(tool.readAllStandardOutput());
    QVERIFY2(report.contains("含有無法依其編碼解讀之位元組的行:2(最早在 table.csv:3、table.csv:5)"),
             qPrintable(report));
}

void TestHostileInputs::aLineWithoutEndIsRefused()
{
    QTemporaryDir dir;
    const QString map = dir.filePath("map.tsv");
    QFile file(map);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("icd9\ticd10\n001.0\tA000\n");
    file.write(QByteArray(5 << 20, 'A'));
    file.close();
    QProcess tool;
    tool.start(QStringLiteral(ICD_BIN_DIR "/icd9db"), {"build", dir.filePath("icd9.mdb"), "--map", map});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 1);
    const QString error = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(error.contains("map.tsv 第 3 行:這一行超過 4 MB"), qPrintable(error));
}

// The tool has 90 s to stop with exit 1. Its standard error must stay under 4096 bytes and name
// the failure. No output database may be left beside damaged.mdb.
void TestHostileInputs::anAccessFileTheLibraryCannotFinishIsRefused()
{
    QTemporaryDir dir;
    const QString damaged = AccessFileLibmdbCannotFinish(dir.path());
    if (damaged.isEmpty())
        QSKIP("the Access test files are not there");
    QProcess tool;
    tool.start(QStringLiteral(ICD_BIN_DIR "/icd9db"), {"build", dir.filePath("icd9.mdb"), "--access", damaged});
    QVERIFY(tool.waitForFinished(90000));
    QCOMPARE(tool.exitCode(), 1);
    const QByteArray error = tool.readAllStandardError();
    QVERIFY2(error.size() < 4096, "the library's warnings reach the user");
    const QString message = QString::fromUtf8(error);
    // Either message is accepted, since the header notes that some builds of libmdb loop for ever
    // while others read the catalogue to its end.
    QVERIFY2(message.contains(QStringLiteral("沒有讀完")) || message.contains(QStringLiteral("沒有資料表")),
             qPrintable(message));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"damaged.mdb"});
}

// Every input option, the sql script and find's database each meet a named pipe; three inputs also
// meet /dev/zero.
void TestHostileInputs::aPipeOrADeviceIsNamedNeverRead_data()
{
    // IN stands for the input, OUT for the output.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    const QString pipe = QStringLiteral("pipe");
    const QString zero = QStringLiteral("/dev/zero");
    const QString isPipe = QStringLiteral("具名管道");
    const QString isDevice = QStringLiteral("是裝置");
    for (const char *option : {"--icd10", "--icd9", "--map", "--access"})
        QTest::addRow("%s from a pipe", option) << QStringList{"build", "OUT", option, "IN"} << pipe << isPipe;
    QTest::newRow("an SQL script from a pipe") << QStringList{"sql", "OUT", "IN"} << pipe << isPipe;
    QTest::newRow("a database to search that is a pipe") << QStringList{"find", "IN", "a"} << pipe << isPipe;
    QTest::newRow("--icd10 from /dev/zero") << QStringList{"build", "OUT", "--icd10", "IN"} << zero << isDevice;
    QTest::newRow("--map from /dev/zero") << QStringList{"build", "OUT", "--map", "IN"} << zero << isDevice;
    QTest::newRow("an SQL script from /dev/zero") << QStringList{"sql", "OUT", "IN"} << zero << isDevice;
}

void TestHostileInputs::aPipeOrADeviceIsNamedNeverRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // A fresh FIFO in the temporary folder becomes the input, and a reader opening it would block
    // because nothing ever writes to it.
    if (input == u"pipe") {
        input = dir.filePath("icd9.mdb");
        QCOMPARE(::mkfifo(QFile::encodeName(input).constData(), 0600), 0);
    }
    arguments.replaceInStrings(QStringLiteral("IN"), input);
    arguments.replaceInStrings(QStringLiteral("OUT"), dir.filePath("out.mdb"));
    QProcess tool;
    tool.start(QStringLiteral(ICD_BIN_DIR "/icd9db"), arguments);
    // A reader of a pipe nobody writes to waits for ever.
    if (!tool.waitForFinished(10000)) {
        // On timeout the tool is killed and reaped before the test fails, so no process outlives
        // the test.
        tool.kill();
        tool.waitForFinished();
        QFAIL("the tool waits on its input");
    }
    // The refusal exits 1 and names both the kind of file and its path.
    QCOMPARE(tool.exitCode(), 1);
    const QString error = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(error.contains(expected) && error.contains(input), qPrintable(error));
    QVERIFY(!QFileInfo::exists(dir.filePath("out.mdb")));
    // Only the FIFO, when one was made, may remain in the folder; QDir::System is needed for a
    // FIFO to be listed at all.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), input.startsWith(dir.path()) ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestHostileInputs)
#include "test_hostileinputs.moc"
