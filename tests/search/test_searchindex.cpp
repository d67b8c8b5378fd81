// The code index against the engine: random criteria on the sample
// database, and the folding of look-alike characters.

#include "core/error.h"
#include "db/codedatabase.h"
#include "search/codeindex.h"
#include "search/codeindexservice.h"
#include "search/likematch.h"
#include "search/searchcompose.h"
#include "tests/search/differentialsearch.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString compatibilityLei = QString(QChar(0xF9D0)); // 類 as published
const QString typedLei = QStringLiteral("類");           // U+985E, as a keyboard types it

QStringList codesFound(const SearchCriteria &criteria)
{
    QStringList codes;
    for (const QString &row : IndexRows(ComposeStatement(criteria)))
        codes << row.section(u'\t', 0, 0);
    return codes;
}

// The codes the service's index finds for the file open now.
QStringList codesFound(CodeIndexService &service, const SearchCriteria &criteria)
{
    const std::shared_ptr<const CodeIndex> index = service.index(CodeDatabaseAddress(), CodeDatabaseGeneration());
    QStringList codes;
    for (const quint32 row : index->find(ComposeSearch(criteria)).value_or(std::vector<quint32>{}))
        codes << QString::fromUtf8(index->cell(int(row), 0));
    return codes;
}

} // namespace

class TestSearchIndex final : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void matchesTheEngineOnTheSample();
    void matchesTheEngineOnEdgeCases_data();
    void matchesTheEngineOnEdgeCases();
    void likeMatchesTheEngine_data();
    void likeMatchesTheEngine();
    void typedCharacterFindsItsLookAlike_data();
    void typedCharacterFindsItsLookAlike();
    void followsTheFileOpenNow();
    void buildsAgainAfterAFailure();
};

void TestSearchIndex::cleanup()
{
    CloseCodeDatabase();
}

void TestSearchIndex::matchesTheEngineOnTheSample()
{
    QCOMPARE(DatabaseOpenError(SampleDatabasePath()), QString());
    CompareWithTheEngine(10000, 20261214);
}

void TestSearchIndex::matchesTheEngineOnEdgeCases_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    for (const char *field : {"codePrefix", "chineseWords", "englishWords", "icd9Code", "icd9Words"}) {
        for (const char *text : {"a", "A", "_", "%", "", " ", "a%b", "%a_", "z", "[", "Z.", "'", "ab c", "x_y"})
            QTest::addRow("%s «%s»", field, text) << field << text;
    }
}

// Rows the engine treats in its own ways: NULL and empty names, letters
// on either side of the ASCII case fold, trailing spaces, a NUL inside a
// name or a code, malformed text, codes that differ only in case.
void TestSearchIndex::matchesTheEngineOnEdgeCases()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QVERIFY(OpenFixtureDatabase(R"sql(
INSERT INTO ICD10 VALUES ('A1', NULL, NULL, NULL), ('a1', '', '', 'y'), ('A1 ', 'ab ', 'AB c', 'Y');
INSERT INTO ICD10 VALUES ('Z9', 'x' || char(0) || 'yz', 'a' || char(0) || 'b', 'N'), ('Z.1', 'Zz', 'z', 'Y');
INSERT INTO ICD10 VALUES ('[1', '_', '%', 'Y'), ('B1', CAST(x'61ff62' AS TEXT), CAST(x'c3a9' AS TEXT), 'Y');
INSERT INTO ICD10 VALUES ('b10', 'ÀB', 'àb', 'Y'), ('B100', 'a''b', 'x_y', 'Y'), ('Z', 'a%b', 'xy', 'Y');
INSERT INTO ICD9 VALUES ('a1', 'ab', NULL), ('Z.1', NULL, 'x_y'), ('B', 'a', 'b');
INSERT INTO CM VALUES ('A1', 'a1'), ('a1', 'Z.1'), ('Z.1', 'b1000000'), ('B', 'B100');
INSERT INTO ICD10 VALUES ('S1a', 'x初期照護', 'x', 'Y'), ('S2A', '初期照護' || char(0) || 'y', 'y', 'Y');
INSERT INTO ICD10 VALUES ('s3A', '初期照護 ', 'z', 'Y'), ('S4A' || char(0) || 'b', '初期照護', 'w', 'Y');
)sql"));
    SearchCriteria c;
    const QString edits[] = {"codePrefix", "chineseWords", "englishWords", "icd9Code", "icd9Words"};
    QString *fields[] = {&c.codePrefix, &c.chineseWords, &c.englishWords, &c.icd9Code, &c.icd9Words};
    for (int i = 0; i < 5; ++i) {
        if (edits[i] == field)
            *fields[i] = text;
    }
    for (int group = 0; group < 4; ++group) {
        c.mostSpecific = group == 1;
        c.sex = group == 2 ? 1 : 0;
        c.careEpisode = group == 3 ? 1 : 0; // names and codes by their ends
        const SearchStatement statement = ComposeStatement(c);
        if (!statement.isEmpty())
            QCOMPARE(IndexRows(statement), EngineRows(statement));
    }
}

void TestSearchIndex::likeMatchesTheEngine_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("case, ASCII") << "%FRAC%" << "Fracture" << true;
    QTest::newRow("case, beyond ASCII") << "%à%" << "À" << false;
    QTest::newRow("one character, Chinese") << "_折" << "骨折" << true;
    QTest::newRow("one character, not two") << "_折" << "股骨折" << false;
    QTest::newRow("one character each") << "__" << "骨折" << true;
    QTest::newRow("trailing space counts") << "ab" << "ab " << false;
    QTest::newRow("underscore after percent") << "%_b" << "b" << false;
    QTest::newRow("end anchored") << "%照護" << "初期照護之後" << false;
    QTest::newRow("empty pattern") << "" << "" << true;
    QTest::newRow("bracket is plain") << "[a]%" << "[a]b" << true;
}

void TestSearchIndex::likeMatchesTheEngine()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(LikeMatcher(pattern.toUtf8()).matchesAsEngine(text.toUtf8()), matches);
    QCOMPARE(LikeMatcher(pattern.toUtf8()).matches(text.toUtf8()), matches);
}

void TestSearchIndex::typedCharacterFindsItsLookAlike_data()
{
    QTest::addColumn<bool>("toolBuilt");
    QTest::addColumn<QString>("typed");
    QTest::newRow("tool-built, typed") << true << typedLei;
    QTest::newRow("tool-built, look-alike typed") << true << compatibilityLei;
    QTest::newRow("kept look-alike, typed") << false << typedLei;
    QTest::newRow("kept look-alike, look-alike typed") << false << compatibilityLei;
}

void TestSearchIndex::typedCharacterFindsItsLookAlike()
{
    QFETCH(bool, toolBuilt);
    QFETCH(QString, typed);
    if (toolBuilt) {
        QCOMPARE(DatabaseOpenError(SampleDatabasePath()), QString());
    } else {
        QVERIFY(OpenFixtureDatabase(QStringLiteral("INSERT INTO ICD10 VALUES ('C7A0', '惡性%1癌腫瘤', 'Malignant "
                                                   "carcinoid tumors', 'N'), ('Q99', '人%1', 'x', 'Y');")
                                        .arg(compatibilityLei)
                                        .toUtf8()));
        QSqlQuery stored(CodeDatabase());
        QVERIFY(stored.exec("SELECT COUNT(*) FROM ICD10 WHERE instr(ICD10_CNAME, char(63952)) > 0") && stored.next());
        QCOMPARE(stored.value(0).toInt(), 2); // the file still holds U+F9D0
    }
    SearchCriteria c;
    c.chineseWords = typed + QStringLiteral("癌");
    const QStringList codes = codesFound(c);
    QVERIFY2(codes.contains("C7A0"), qPrintable(codes.join(u',')));
    // Shown as found: the name the index gives holds the typed character.
    const QStringList rows = IndexRows(ComposeStatement(c));
    QVERIFY(!rows.isEmpty());
    QVERIFY(rows.first().section(u'\t', 1, 1).contains(typedLei));
}

// The index is built on a thread of its own: one still being built for a
// file that has since closed is never the one a search reads.
void TestSearchIndex::followsTheFileOpenNow()
{
    SearchCriteria c;
    c.codePrefix = QStringLiteral("A");
    CodeIndexService service;
    QSignalSpy finished(&service, &CodeIndexService::finished);
    for (int round = 0; round < 20; ++round) {
        QVERIFY(OpenFixtureDatabase("INSERT INTO ICD10 VALUES ('A01', '傷寒', 'Typhoid', 'N');"));
        service.prepare(CodeDatabaseAddress(), CodeDatabaseGeneration());
        if (round % 2 == 0)
            QCOMPARE(codesFound(service, c), QStringList{"A01"});
        QVERIFY(OpenFixtureDatabase("INSERT INTO ICD10 VALUES ('A02', '沙門氏菌感染', 'Salmonella', 'N');"));
        QCOMPARE(codesFound(service, c), QStringList{"A02"});
    }
    QTRY_VERIFY(!finished.isEmpty() && finished.last().at(0).toULongLong() == CodeDatabaseGeneration());
    // Once the file closes, its index is gone with it.
    service.prepare(CodeDatabaseAddress(), CodeDatabaseGeneration());
    CloseCodeDatabase();
    QVERIFY_THROWS_EXCEPTION(icd::Error, codesFound(service, c));
}

// A build that failed is reported to the search that waited for it, and
// the next search builds again rather than repeating the failure.
void TestSearchIndex::buildsAgainAfterAFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("codes.db"));
    const QString address = ImmutableFileUri(path);
    CodeIndexService service;
    QVERIFY_THROWS_EXCEPTION(icd::Error, service.index(address, 1)); // no file there yet
    QVERIFY(QFile::copy(FixtureDatabase("INSERT INTO ICD10 VALUES ('A01', '傷寒', 'Typhoid', 'N');"), path));
    QCOMPARE(service.index(address, 1)->rowCount(), 1);
}

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "test_searchindex.moc"
