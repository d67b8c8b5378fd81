/*
 * Checks the database built from the full reference data and skips every test when the build had
 * no such data. It checks the row counts and the forms of the codes in the stored tables. It also
 * checks that the program's composed searches return, row for row and in order, what the sqlite3
 * shell returns for the same statement with its values written in. init opens the database for
 * each test and cleanup closes it. Both sides join fields with the unit separator and end rows
 * with the record separator, so values that hold commas or newlines still split cleanly.
 */
#include "db/codedatabase.h"
#include "search/searchresultmodel.h"
#include "tests/support/searchsql.h"
#include "tests/support/enginereference.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTest>

// Lets SearchCriteria be used as a QTest data column.
Q_DECLARE_METATYPE(SearchCriteria)

namespace {

// Gives an invalid QVariant when the query fails or returns no row.
QVariant single(const QString &sql)
{
    QSqlQuery query(CodeDatabase());
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

// The rows the program finds, as the search window shows them.
QStringList rowsOf(const SearchStatement &statement)
{
    SearchResultModel model;
    model.open(statement.index, statement.search);
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList values;
        for (int column = 0; column < model.columnCount(); ++column)
            values << model.data(model.index(row, column)).toString();
        // Columns are joined with the same unit separator that shellRows asks the shell for, so
        // the two lists can be compared directly.
        rows << values.join(u'\x1f');
    }
    return rows;
}

// The statement with its bound values written in as SQL literals, for a
// shell that takes no bound values.
QString inlined(const SearchStatement &statement)
{
    // Replaces each ? in turn with its value quoted as SQL text and any single quote doubled, so
    // O'Brien becomes 'O''Brien'. Numbers are quoted as well. The search resumes after the
    // inserted literal, so a ? inside a value is never taken for a placeholder. An error from
    // EngineValues is returned in place of the statement.
    QString error;
    const QVariantList values = EngineValues(statement, error);
    if (!error.isEmpty())
        return error;
    QString text = statement.text();
    qsizetype at = 0;
    for (const QVariant &value : values) {
        at = text.indexOf(u'?', at);
        QString literal = value.toString();
        literal.replace(u'\'', QStringLiteral("''"));
        literal = u'\'' + literal + u'\'';
        text.replace(at, 1, literal);
        at += literal.size();
    }
    return text;
}

QStringList shellRows(const QString &database, const QString &sql)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {"-batch", "-noheader", "-separator", "\x1f", "-newline", "\x1e",
                                            "-readonly", database, sql});
    // A failure becomes a single row that carries the shell's error text, so the comparison shows
    // it.
    if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
        return {QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(shell.readAllStandardError())};
    // Every row ends with the record separator, so the split leaves one empty element at the end,
    // which is dropped here.
    QStringList rows = QString::fromUtf8(shell.readAllStandardOutput()).split(u'\x1e');
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace

class TestFullBuild final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { CloseCodeDatabase(); }
    void holdsTheWholeTable();
    void icd9CodeSearchFindsTheMappingOfAnECode();
    void searchesGiveWhatTheShellGives_data();
    void searchesGiveWhatTheShellGives();
};

void TestFullBuild::init()
{
    if (FullDatabasePath().isEmpty())
        QSKIP("the reference data was not there at build time");
    QCOMPARE(DatabaseOpenError(FullDatabasePath()), QString());
}

void TestFullBuild::holdsTheWholeTable()
{
    // Expects 96802 ICD10 rows, and at least one code of each length from 3 to 7.
    QCOMPARE(single("SELECT COUNT(*) FROM ICD10").toInt(), 96802);
    for (int length = 3; length <= 7; ++length)
        QVERIFY2(single(QStringLiteral("SELECT COUNT(*) FROM ICD10 WHERE LENGTH(ICD10_NO) = %1").arg(length)).toInt() > 0,
                 qPrintable(QStringLiteral("no code of length %1").arg(length)));
    QCOMPARE(single("SELECT COUNT(*) FROM ICD10 WHERE ICD10_CNAME IS NULL OR ICD10_CNAME = ''").toInt(), 0);
    QCOMPARE(single("SELECT COUNT(*) FROM ICD10 WHERE ICD10_FLAG NOT IN ('Y', 'N')").toInt(), 0);
    // The published names hold compatibility ideographs; the tool stores them folded.
    QCOMPARE(single(QStringLiteral("SELECT COUNT(*) FROM ICD10 WHERE ICD10_CNAME GLOB '*[\uF900-\uFAFF]*'")).toInt(), 0);
    QVERIFY(single(QStringLiteral("SELECT COUNT(*) FROM ICD10 WHERE ICD10_CNAME LIKE '%類%'")).toInt() > 896);
    // ICD10 codes are stored without dots, while an ICD9 code longer than three characters keeps a
    // dot as its fourth character.
    QCOMPARE(single("SELECT COUNT(*) FROM ICD10 WHERE ICD10_NO LIKE '%.%'").toInt(), 0);
    QCOMPARE(single("SELECT COUNT(*) FROM ICD9 WHERE LENGTH(ICD9_NO) > 3 AND SUBSTR(ICD9_NO, 4, 1) <> '.'").toInt(), 0);
    QCOMPARE(CodeDatabaseEdition(), QStringLiteral("2023年中文版"));
}

void TestFullBuild::icd9CodeSearchFindsTheMappingOfAnECode()
{
    // E888 (other and unspecified fall) as the NHIA mapping file gives it.
    QFile mapping(QStringLiteral(ICD_SHARED_DATA "/icd9_to_icd10cm_nhia.tsv"));
    QVERIFY(mapping.open(QIODevice::ReadOnly));
    QSet<QString> targets;
    while (!mapping.atEnd()) {
        const QList<QByteArray> fields = mapping.readLine().trimmed().split('\t');
        if (fields.size() == 2 && fields[0] == "E888")
            targets.insert(QString::fromLatin1(fields[1]));
    }
    QVERIFY(!targets.isEmpty());

    SearchCriteria criteria;
    criteria.icd9Code = QStringLiteral("E888");
    QSet<QString> found;
    for (const QString &row : rowsOf(ComposeStatement(criteria)))
        found.insert(row.section(u'\x1f', 0, 0));
    for (const QString &target : targets)
        QVERIFY2(found.contains(target), qPrintable(target));
}

void TestFullBuild::searchesGiveWhatTheShellGives_data()
{
    QTest::addColumn<SearchCriteria>("criteria");
    // Five kinds of criteria: Chinese words with most-specific on, an English word, a lower-case
    // code prefix with a dot and the initial-encounter choice, a lower-case ICD-9 E prefix, and an
    // ICD-9 name.
    SearchCriteria words;
    words.chineseWords = QStringLiteral("左側 骨折");
    words.mostSpecific = 1;
    QTest::newRow("Chinese words, most specific") << words;
    SearchCriteria english;
    english.englishWords = QStringLiteral("cholera");
    QTest::newRow("English word") << english;
    SearchCriteria code;
    code.codePrefix = QStringLiteral("s52.5");
    code.careEpisode = 1;
    QTest::newRow("code with a dot, initial encounter") << code;
    SearchCriteria icd9;
    icd9.icd9Code = QStringLiteral("e88");
    QTest::newRow("ICD-9 E code") << icd9;
    SearchCriteria icd9Name;
    icd9Name.icd9Words = QStringLiteral("跌倒");
    QTest::newRow("ICD-9 name") << icd9Name;
}

void TestFullBuild::searchesGiveWhatTheShellGives()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("the sqlite3 shell is not installed");
    QFETCH(SearchCriteria, criteria);
    const SearchStatement statement = ComposeStatement(criteria);
    const QStringList program = rowsOf(statement);
    // An empty result on both sides would compare equal, so each case must also find at least one
    // row.
    QVERIFY(!program.isEmpty());
    // The same statement, run by the program through SearchResultModel and by the shell as inlined
    // text, must give identical rows in identical order.
    QCOMPARE(program, shellRows(FullDatabasePath(), inlined(statement)));
}

QTEST_GUILESS_MAIN(TestFullBuild)
#include "test_fullbuild.moc"
