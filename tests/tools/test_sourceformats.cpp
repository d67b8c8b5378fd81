/*
 * Tests reading of ICD source files: the NHIA table as xlsx (shared or inline strings) and CSV
 * (UTF-8, UTF-8 with BOM, Big5), the CMS title and GEM files, the tab-separated files, merging of
 * two sources and refusal of unreadable input. Most slots call BuildCodeDatabase directly with
 * typed inputs, check the ImportReport counters, then read rows back through the test database
 * connection. The refusal tests run icd9db as a process and check its exit code, message and
 * leftover files. Every NHIA format is generated from the same nhiaRows cells and compared against
 * nhiaExpected; cleanup closes the test database after each slot.
 */
#include "core/legacycodec.h"
#include "db/codedatabase.h"
#include "tools/databasebuild.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>

namespace {

// The NHIA table as rows of cells: a title row, a blank row, the header,
// then codes written as the administration writes them (dotted, some in
// lower case or padded), one of them marked deleted.
const QList<QStringList> nhiaRows{
    {QStringLiteral("2023年中文版ICD-10-CM")},
    {},
    {QStringLiteral("ICD-10-CM"), "USE", QStringLiteral("ICD-10-CM英文名稱"), QStringLiteral("ICD-10-CM中文名稱"),
     QStringLiteral("狀態"), QStringLiteral("修訂日期")},
    {"A00", "0", "Cholera", QStringLiteral("霍亂"), "", "2022/12/01"},
    {"a00.0", "1", "Cholera due to Vibrio cholerae 01, biovar cholerae", QStringLiteral("霍亂弧菌01型霍亂生物型所致之霍亂"),
     "", ""},
    {" A00.1 ", "1", "Cholera due to \"Vibrio\"\ncholerae 01, biovar eltor", QStringLiteral("埃爾托生物型霍亂"), "",
     ""},
    {"A01.9", "1", "Typhoid fever, unspecified", QStringLiteral("傷寒"), QStringLiteral("刪除"), ""},
    {"S00.01XA", "1", "Abrasion of scalp, initial encounter", QStringLiteral("頭皮擦傷,初期照護"), "",
     "2024/05/06"},
};

// One ICD10 row in the queried column order; the defaulted == lets QCOMPARE compare whole lists of
// rows.
struct Icd10Row {
    QString code, chinese, english, flag;
    bool operator==(const Icd10Row &) const = default;
};

// Against nhiaRows: the dot and padding are dropped and lower case raised, the row marked 刪除 is
// absent, USE 0 gives flag N and USE 1 gives Y, and the newline inside an English name becomes a
// space.
const QList<Icd10Row> nhiaExpected{
    {"A00", QStringLiteral("霍亂"), "Cholera", "N"},
    {"A000", QStringLiteral("霍亂弧菌01型霍亂生物型所致之霍亂"), "Cholera due to Vibrio cholerae 01, biovar cholerae", "Y"},
    {"A001", QStringLiteral("埃爾托生物型霍亂"), "Cholera due to \"Vibrio\" cholerae 01, biovar eltor", "Y"},
    {"S0001XA", QStringLiteral("頭皮擦傷,初期照護"), "Abrasion of scalp, initial encounter", "Y"},
};

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString csvCell(const QString &cell)
{
    // A cell with no comma, quote or newline and no leading or trailing space is written bare.
    // Otherwise it is quoted with inner quotes doubled: " A00.1 " becomes "\" A00.1 \"", so the
    // padding stays part of the cell.
    if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n') && cell.trimmed() == cell)
        return cell;
    QString quoted = cell;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Cells are joined by commas and rows end in CRLF; the blank row becomes an empty line.
QString nhiaCsv()
{
    QString text;
    for (const QStringList &row : nhiaRows) {
        QStringList cells;
        for (const QString &cell : row)
            cells << csvCell(cell);
        text += cells.join(u',') + QStringLiteral("\r\n");
    }
    return text;
}

// A workbook written by libxlsxwriter: shared strings normally, inline
// strings in its constant-memory mode. The table's sheet is not the first.
void writeWorkbook(const QString &path, bool inlineStrings)
{
    // Zero-initialised so the other options keep their defaults; constant_memory makes
    // libxlsxwriter write strings inline instead of into the shared-string table.
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    QVERIFY(workbook);
    // A procedures sheet comes first, so the reader must find the ICD-10-CM sheet rather than take
    // the first one.
    lxw_worksheet *procedures = workbook_add_worksheet(workbook, "ICD-10-PCS");
    worksheet_write_string(procedures, 0, 0, "0016070", nullptr);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "ICD-10-CM");
    for (int r = 0; r < nhiaRows.size(); ++r) {
        for (int c = 0; c < nhiaRows[r].size(); ++c) {
            const QString &cell = nhiaRows[r][c];
            // Empty cells are left out, so those cells are absent from the sheet, not empty
            // strings.
            if (cell.isEmpty())
                continue;
            // The USE column below the header is written as a number, so the reader must accept
            // numeric 0 and 1 cells.
            if (c == 1 && r > 2)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cell.toUtf8().constData(), nullptr);
        }
    }
    // workbook_close writes the file; until then nothing is on disk.
    QCOMPARE(workbook_close(workbook), LXW_NO_ERROR);
}

QList<Icd10Row> icd10Rows()
{
    QList<Icd10Row> rows;
    QSqlQuery query(TestDatabase().connection());
    // Ordering by code keeps the comparison independent of insertion order.
    query.exec("SELECT ICD10_NO, ICD10_CNAME, ICD10_ENAME, ICD10_FLAG FROM ICD10 ORDER BY ICD10_NO");
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString()});
    return rows;
}

QStringList tableRows(const QString &sql)
{
    // Each row's values are joined by '|', e.g. "ICD10|2024/05/06"; a failing query returns one
    // line naming its SQL, so QCOMPARE shows which query failed.
    QStringList rows;
    QSqlQuery query(TestDatabase().connection());
    if (!query.exec(sql))
        return {QStringLiteral("failed: ") + sql};
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        rows << values.join(u'|');
    }
    return rows;
}

QString dataTool()
{
    return QStringLiteral(ICD_BIN_DIR "/icd9db");
}

} // namespace

class TestSourceFormats final : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { TestDatabase().close(); }
    void readsTheNhiaTable_data();
    void readsTheNhiaTable();
    void readsTheCmsFiles();
    void readsOurTabSeparatedFiles();
    void firstSourceOfACodeWins();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void failedBuildKeepsTheOldDatabase();

private:
    // One temporary folder for the whole object; readsTheNhiaTable puts each data row in a
    // subfolder named by its format, and the other slots use distinct file names in it.
    QTemporaryDir m_dir;
};

void TestSourceFormats::readsTheNhiaTable_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("xlsx, shared strings") << "xlsx";
    QTest::newRow("xlsx, inline strings") << "xlsx-inline";
    QTest::newRow("csv, UTF-8") << "utf8";
    QTest::newRow("csv, UTF-8 with BOM") << "bom";
    QTest::newRow("csv, Big5") << "big5";
}

void TestSourceFormats::readsTheNhiaTable()
{
    QFETCH(QString, format);
    const QString folder = m_dir.filePath(format);
    QVERIFY(QDir().mkpath(folder));
    // The file name carries the same edition prefix as the table's title row; xlsx rows swap in
    // the .xlsx extension below.
    QString input = folder + QStringLiteral("/2023年中文版ICD-10-CM.csv");
    if (format.startsWith("xlsx")) {
        input = folder + QStringLiteral("/2023年中文版ICD-10-CM.xlsx");
        writeWorkbook(input, format == "xlsx-inline");
    } else if (format == "big5") {
        const QByteArray big5 = icd::EncodeLegacy(nhiaCsv(), icd::LegacyEncoding::Big5);
        // Decoding the Big5 bytes back must give no '?', showing every character of the table has
        // a Big5 form before the file is read as input.
        QVERIFY(!icd::DecodeLegacy(big5, icd::LegacyEncoding::Big5).contains(u'?'));
        writeBytes(input, big5);
    } else {
        // EF BB BF is the UTF-8 byte order mark, prefixed only in the bom row.
        writeBytes(input, (format == "bom" ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + nhiaCsv().toUtf8());
    }
    const QString out = folder + "/icd9.mdb";
    ImportReport report;
    try {
        // One ICD-10 input and no other settings; an InputError becomes a test failure showing its
        // text.
        report = BuildCodeDatabase({out, {{BuildInput::Kind::Icd10, input}}, {}}, {});
    } catch (const InputError &error) {
        QFAIL(qPrintable(error.text()));
    }
    // Five code rows give four kept rows: A01.9, marked 刪除, is counted as withdrawn instead.
    QCOMPARE(report.icd10Rows, 4);
    QCOMPARE(report.withdrawnRows, 1);
    QCOMPARE(report.codesNormalised, 2);

    QCOMPARE(DatabaseOpenError(out), QString());
    QCOMPARE(icd10Rows(), nhiaExpected);
    QCOMPARE(TestDatabase().edition(), QStringLiteral("2023年中文版"));
    // Of the table's two revision dates, 2022/12/01 and 2024/05/06, the source row records
    // 2024/05/06.
    QCOMPARE(tableRows("SELECT KIND, DATE FROM SOURCES"), QStringList{"ICD10|2024/05/06"});
}

void TestSourceFormats::readsTheCmsFiles()
{
    // Each line is an undotted code, a space, then the title; CRLF line ends as in the CMS files.
    const QString titles = m_dir.filePath("CMS32_DESC_LONG_DX.txt");
    // Windows-1252 as CMS writes it: é is one byte.
    writeBytes(titles, "0010 Cholera due to vibrio cholerae\r\n"
                       "042 Human immunodeficiency virus [HIV] disease\r\n"
                       "38600 M\xE9ni\xE8re's disease, unspecified\r\n"
                       "V090 Infection with microorganisms resistant to penicillins\r\n"
                       "e8889 Fall resulting in other injury\r\n");
    const QString gem = m_dir.filePath("2018_I9gem.txt");
    // GEM rows hold an ICD-9 code, an ICD-10 target and flag digits; 7999 maps to NoDx, and the
    // last line repeats the first.
    writeBytes(gem, "0010     A000      00000\n"
                    "38600    H8109     00000\n"
                    "E8889    W19XXXA   10000\n"
                    "7999     NoDx      11000\n"
                    "0010     A000      00000\n");
    const QString out = m_dir.filePath("cms.mdb");
    const ImportReport report = BuildCodeDatabase(
        {out, {{BuildInput::Kind::Icd9, titles}, {BuildInput::Kind::Mapping, gem}}, {}}, {});
    // noMapRows is the NoDx line and duplicatesDropped the repeated 0010 line.
    QCOMPARE(report.noMapRows, 1);
    QCOMPARE(report.duplicatesDropped, 1);
    QCOMPARE(report.codesNormalised, 1); // e8889
    // Three equals the mapping rows kept in CM below; this build has no ICD-10 input.
    QCOMPARE(report.mappingRowsWithoutTarget, 3);

    QCOMPARE(DatabaseOpenError(out), QString());
    // Codes gain their dot: 0010 becomes 001.0, 38600 becomes 386.00, V090 becomes V09.0; byte E9
    // reads as é. ICD9_NAME2 stays empty, since CMS titles have no Chinese name.
    QCOMPARE(tableRows("SELECT ICD9_NO, ICD9_NAME, ICD9_NAME2 FROM ICD9 ORDER BY ICD9_NO"),
             (QStringList{"001.0|Cholera due to vibrio cholerae|", "042|Human immunodeficiency virus [HIV] disease|",
                          QStringLiteral("386.00|Ménière's disease, unspecified|"),
                          "E88.89|Fall resulting in other injury|",
                          "V09.0|Infection with microorganisms resistant to penicillins|"}));
    QCOMPARE(tableRows("SELECT ICD9_NO, ICD10_NO FROM CM"),
             (QStringList{"001.0|A000", "386.00|H8109", "E88.89|W19XXXA"}));
}

void TestSourceFormats::readsOurTabSeparatedFiles()
{
    const QString icd9 = m_dir.filePath("icd9.tsv");
    // The header order differs from the ICD-10 file's; v58.89 is lower case and E800.0 keeps its
    // dot, both left for normalisation.
    writeBytes(icd9, QStringLiteral("code\tname_en\tname_zh\n"
                                    "001.0\tCholera due to Vibrio cholerae\t霍亂弧菌所致的霍亂\n"
                                    "E800.0\tRailway accident involving collision\t火車碰撞事故，\uF967詳\n"
                                    "v58.89\tOther specified aftercare\t其他特定之術後照護\n")
                         .toUtf8());
    const QString map = m_dir.filePath("map.tsv");
    // t88.53xd is raised and undotted to T8853XD; the ICD-9 codes must match the forms stored in
    // ICD9.
    writeBytes(map, "icd9\ticd10\n001.0\tA000\nE800.0\tV8101XA\nV58.89\tt88.53xd\n");
    const QString out = m_dir.filePath("tsv.mdb");
    const ImportReport report = BuildCodeDatabase(
        {out, {{BuildInput::Kind::Icd9, icd9}, {BuildInput::Kind::Mapping, map}}, {}}, {});
    QCOMPARE(report.codesNormalised, 4);
    QCOMPARE(report.namesFolded, 1); // U+F967 stored as the 不 a keyboard types
    // The report's text contains the line FoldedNamesLine builds for one folded name.
    QVERIFY(report.text().contains(FoldedNamesLine(1)));
    QCOMPARE(DatabaseOpenError(out), QString());
    QCOMPARE(tableRows("SELECT ICD9_NO FROM ICD9 ORDER BY ICD9_NO"), (QStringList{"001.0", "E80.00", "V58.89"}));
    QCOMPARE(tableRows("SELECT ICD9_NAME2 FROM ICD9 WHERE ICD9_NO = 'E80.00'"), QStringList{"火車碰撞事故，不詳"});
    QCOMPARE(tableRows("SELECT ICD9_NO, ICD10_NO FROM CM"),
             (QStringList{"001.0|A000", "E80.00|V8101XA", "V58.89|T8853XD"}));
}

void TestSourceFormats::firstSourceOfACodeWins()
{
    const QString ours = m_dir.filePath("first.tsv");
    // Both inputs are ICD-9 and both hold 0010; the first listed, with an empty Chinese name, must
    // be the one kept.
    writeBytes(ours, "code\tname_en\tname_zh\n0010\tCholera, ours\t\n");
    const QString cms = m_dir.filePath("CMS32_DESC_SHORT_DX.txt");
    writeBytes(cms, "0010 Cholera d/t vib cholerae\n0011 Cholera d/t vib el tor\n");
    const QString out = m_dir.filePath("merge.mdb");
    const ImportReport report = BuildCodeDatabase(
        {out, {{BuildInput::Kind::Icd9, ours}, {BuildInput::Kind::Icd9, cms}}, {}}, {});
    // Only CMS's 0010 is dropped; its 0011 is added, as the rows below show.
    QCOMPARE(report.duplicatesDropped, 1);
    QCOMPARE(DatabaseOpenError(out), QString());
    QCOMPARE(tableRows("SELECT ICD9_NO, ICD9_NAME FROM ICD9 ORDER BY ICD9_NO"),
             (QStringList{"001.0|Cholera, ours", "001.1|Cholera d/t vib el tor"}));
}

void TestSourceFormats::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    const QByteArray header = "ICD-10-CM,USE,English name,中文名稱\n";
    QTest::newRow("csv quote inside a cell")
        << "--icd10" << "table.csv" << header + "A00,0,Cholera,霍亂\nA01,1,\"Typhoid \"fever,傷寒\n"
        << "table.csv 第 3 行:CSV 格式錯誤";
    QTest::newRow("csv quote never closed")
        << "--icd10" << "table.csv" << header + "A00,0,Cholera,霍亂\nA01,1,\"Typhoid fever,傷寒\n"
        << "table.csv 第 3 行:有一格的引號到檔案結尾都沒有結束";
    QTest::newRow("csv bad code") << "--icd10" << "table.csv" << header + "A00,0,Cholera,霍亂\nA0!,1,X,Y\n"
                                  << "table.csv 第 3 行:「A0!」不是 ICD-10-CM 代碼";
    QTest::newRow("csv short row") << "--icd10" << "table.csv" << header + "A00,0\n"
                                   << "table.csv 第 2 行:這一列有 2 欄";
    QTest::newRow("csv bad USE") << "--icd10" << "table.csv" << header + "A00,yes,Cholera,霍亂\n"
                                 << "table.csv 第 2 行:USE 必須是 1 或 0";
    QTest::newRow("csv without header") << "--icd10" << "table.csv" << QByteArray("A00,0,Cholera,霍亂\n")
                                        << "table.csv:找不到標題列";
    // Zero bytes; the .xlsx row below expects the same message for an empty workbook.
    QTest::newRow("csv empty") << "--icd10" << "table.csv" << QByteArray() << "table.csv:檔案是空的";
    QTest::newRow("xlsx empty") << "--icd10" << "table.xlsx" << QByteArray() << "table.xlsx:檔案是空的";
    QTest::newRow("xlsx not a workbook") << "--icd10" << "table.xlsx" << QByteArray("A00,0,Cholera,霍亂\n")
                                         << "table.xlsx:不是 .xlsx 活頁簿";
    QTest::newRow("tsv missing column") << "--icd10" << "icd10.tsv"
                                        << QByteArray("code\tname_zh\tname_en\tvalid\nA00\t霍亂\tCholera\tN\nA000\t霍亂\n")
                                        << "icd10.tsv 第 3 行:應有 4 個以 Tab 分隔的欄位,卻有 2 個";
    // A file holding only a newline counts as empty.
    QTest::newRow("tsv empty") << "--map" << "map.tsv" << QByteArray("\n") << "map.tsv:檔案是空的";
    QTest::newRow("cms title missing") << "--icd9" << "CMS32_DESC_LONG_DX.txt" << QByteArray("0010 Cholera\n0011\n")
                                       << "CMS32_DESC_LONG_DX.txt 第 2 行:代碼 0011 沒有名稱";
    QTest::newRow("cms bad code") << "--icd9" << "CMS32_DESC_LONG_DX.txt" << QByteArray("0010 Cholera\nX9 Title\n")
                                  << "CMS32_DESC_LONG_DX.txt 第 2 行:「X9」不是 ICD-9-CM 代碼";
    QTest::newRow("gem two fields") << "--map" << "2018_I9gem.txt" << QByteArray("0010 A000 00000\n0011 A001\n")
                                    << "2018_I9gem.txt 第 2 行:每行應有 ICD-9 代碼";
    QTest::newRow("gem empty") << "--map" << "2018_I9gem.txt" << QByteArray() << "2018_I9gem.txt:檔案是空的";
    // An empty name writes no file, so the input path absent.tsv does not exist.
    QTest::newRow("missing file") << "--icd9" << "" << QByteArray() << "找不到檔案";
}

void TestSourceFormats::refusesWhatItCannotRead()
{
    QFETCH(QString, option);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QString input = dir.filePath(name.isEmpty() ? "absent.tsv" : name);
    if (!name.isEmpty())
        writeBytes(input, content);
    const QString out = dir.filePath("icd9.mdb");

    QProcess tool;
    // Runs the tool itself so its exit code and standard error can be checked.
    tool.start(dataTool(), {"build", out, option, input});
    QVERIFY(tool.waitForFinished(60000));
    const QString error = QString::fromUtf8(tool.readAllStandardError());
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(error.contains(expected), qPrintable(error));
    // The message names the file with its folder, not only its file name.
    QVERIFY2(error.contains(dir.path()), "the message names the file with its folder");
    // Neither the database nor any file starting with its name, such as a part or lock file, is
    // left.
    QCOMPARE(QDir(dir.path()).entryList({"icd9.mdb*"}, QDir::Files), QStringList());
}

void TestSourceFormats::failedBuildKeepsTheOldDatabase()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("icd9.mdb");
    // Not a database; a failed build must leave these bytes as they were.
    writeBytes(out, "the database of yesterday");
    const QString broken = dir.filePath("map.tsv");
    // The mapping row has one field where two are required, so the build fails.
    writeBytes(broken, "icd9\ticd10\n001.0\n");
    QProcess tool;
    tool.start(dataTool(), {"build", out, "--map", broken});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 1);
    QFile kept(out);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the database of yesterday"));
    // Only the two original files remain after the failure.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"icd9.mdb", "map.tsv"}));
}

QTEST_GUILESS_MAIN(TestSourceFormats)
#include "test_sourceformats.moc"
