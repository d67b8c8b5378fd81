// icd9db find, as scripts use it, on a database the tool builds from a
// small script: the terms table it writes, the ranked lines of one query,
// and exactly one line of codes for every query read from standard input.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

// Six ICD10 rows, with M750 flagged N and three Y children, plus two ICD9 rows and two mappings.
// The Chinese name of 401.9 differs from the name of I10, while that of 726.0 equals the name of
// M750.
const char *const script = R"sql(
INSERT INTO ICD10 VALUES ('I10', '本態性(原發性)高血壓', 'Essential (primary) hypertension', 'Y');
INSERT INTO ICD10 VALUES ('J449', '慢性阻塞性肺病', 'Chronic obstructive pulmonary disease, unspecified', 'Y');
INSERT INTO ICD10 VALUES ('M750', '肩部粘連性囊炎', 'Adhesive capsulitis of shoulder', 'N');
INSERT INTO ICD10 VALUES ('M7500', '未明示側性肩部粘連性囊炎', 'Adhesive capsulitis of unspecified shoulder', 'Y');
INSERT INTO ICD10 VALUES ('M7501', '右側肩部粘連性囊炎', 'Adhesive capsulitis of right shoulder', 'Y');
INSERT INTO ICD10 VALUES ('M7502', '左側肩部粘連性囊炎', 'Adhesive capsulitis of left shoulder', 'Y');
INSERT INTO ICD9 VALUES ('401.9', 'Unspecified essential hypertension', '本態性高血壓');
INSERT INTO ICD9 VALUES ('726.0', 'Adhesive capsulitis of shoulder', '肩部粘連性囊炎');
INSERT INTO CM VALUES ('401.9', 'I10');
INSERT INTO CM VALUES ('726.0', 'M750');
)sql";

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Writes the input and then closes standard input even when the input is empty, so a find that
// reads its queries from standard input sees end of file instead of waiting.
ToolRun runTool(const QStringList &args, const QByteArray &input = {})
{
    QProcess tool;
    tool.start(QStringLiteral(ICD_BIN_DIR "/icd9db"), args);
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

// Reads the database through SQLite directly and read-only, not through the tool, joining each
// row's columns with '|'. A NULL column becomes an empty string, and a failed open or prepare
// gives no rows.
QStringList tableRows(const QString &database, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    QStringList rows;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
            rows << columns.join(u'|');
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace

class TestFindCommand final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void termsTableLeavesTheCodeTablesAlone();
    void oneQueryPrintsRankedLines();
    void everyInputLineGetsOneLine();
    void mistakesAreNamed_data();
    void mistakesAreNamed();

private:
    QTemporaryDir m_dir;
    QString m_database;
};

// Builds the database once for every test with the tool's sql command. Later tests all read the
// same file in m_dir, which lives as long as the test object.
void TestFindCommand::initTestCase()
{
    const QString sql = m_dir.filePath(QStringLiteral("fixture.sql"));
    QFile file(sql);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    m_database = m_dir.filePath(QStringLiteral("icd9.mdb"));
    const ToolRun run = runTool({QStringLiteral("sql"), m_database, sql});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
}

void TestFindCommand::termsTableLeavesTheCodeTablesAlone()
{
    // An older Chinese name leads to its code; one that is the code's own
    // name adds nothing; listed terms come only for codes the database has.
    const QStringList terms = tableRows(m_database, "SELECT TERM, ICD10_NO, SOURCE FROM TERMS ORDER BY 1, 2");
    // The ICD9 name of 401.9 becomes a term for I10, with the ICD-9 code as its source; COPD and
    // 五十肩 appear although the script never inserts them.
    QVERIFY(terms.contains(QStringLiteral("本態性高血壓|I10|ICD-9-CM 401.9")));
    QVERIFY(terms.contains(QStringLiteral("COPD|J449|縮寫")));
    QVERIFY(terms.contains(QStringLiteral("五十肩|M7500|同義詞")));
    QVERIFY(!terms.contains(QStringLiteral("肩部粘連性囊炎|M750|ICD-9-CM 726.0")));
    // No term points at a code outside ICD10, and the counts show the code tables still hold
    // exactly the script's 6 and 2 rows.
    QVERIFY(tableRows(m_database, "SELECT 1 FROM TERMS WHERE ICD10_NO NOT IN (SELECT ICD10_NO FROM ICD10)").isEmpty());
    QCOMPARE(tableRows(m_database, "SELECT count(*) FROM ICD10"), QStringList{"6"});
    QCOMPARE(tableRows(m_database, "SELECT count(*) FROM CM"), QStringList{"2"});
}

void TestFindCommand::oneQueryPrintsRankedLines()
{
    // The query joins a side with a synonym. The right-side child M7501 must rank first, printed
    // with a dot after the third character and the matched synonym as a fourth, tab-separated
    // column. At most 20 lines come back.
    const ToolRun run = runTool({QStringLiteral("find"), m_database, QStringLiteral("右肩五十肩")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty() && lines.size() <= 20);
    QCOMPARE(lines.first(), QStringLiteral("M75.01\t右側肩部粘連性囊炎\tAdhesive capsulitis of right shoulder\t同義詞：五十肩"));
    // A row found by its own name has no fourth column.
    const ToolRun title = runTool({QStringLiteral("find"), m_database, QStringLiteral("慢性阻塞性肺病")});
    QCOMPARE(title.out, QStringLiteral("J44.9\t慢性阻塞性肺病\tChronic obstructive pulmonary disease, unspecified\n"));
}

void TestFindCommand::everyInputLineGetsOneLine()
{
    // Six input lines give six output lines, and the final newline adds the seventh, empty
    // element. A blank line and an unmatched word still get an empty line, and a CRLF line still
    // counts as one. The %_ line matches nothing. A code query lists the code and its children,
    // separated by spaces.
    const ToolRun run = runTool({QStringLiteral("find"), m_database},
                                "COPD\n\nzzzzqqq\r\n本態性高血壓\nM75.0\n%_\x01\n");
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.split(u'\n'),
             (QStringList{"J44.9", "", "", "I10", "M75.0 M75.00 M75.01 M75.02", "", ""}));
}

void TestFindCommand::mistakesAreNamed_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("no database") << QStringList{"find"} << "find 要接資料庫";
    // No database and two queries share one message, since find takes a database and at most one
    // query.
    QTest::newRow("two queries") << QStringList{"find", "db", "a", "b"} << "find 要接資料庫";
    QTest::newRow("missing file") << QStringList{"find", "/nonexistent/icd9.mdb", "a"} << "找不到檔案";
}

void TestFindCommand::mistakesAreNamed()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const ToolRun run = runTool(args);
    // Any non-zero exit is accepted here, but nothing may reach standard output, where a script
    // would read codes.
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestFindCommand)
#include "test_findcommand.moc"
