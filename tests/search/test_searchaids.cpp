/*
 * Tests the helpers behind the grid's highlights and ICD-9 tips directly, with no window: word
 * spans found in a text, the words taken from search criteria, and the tips naming a typed ICD-9
 * code, the ICD-9 codes mapped to a code, and those that led to a row. One fixture database,
 * opened in initTestCase, serves every test. It adds an E code without a Chinese name and a Z125
 * mapping wide enough to force the tips to cut their lists.
 */
#include "db/codedatabase.h"
#include "search/icd9rowtip.h"
#include "search/icd9tips.h"
#include "search/matchedwords.h"
#include "tests/search/searchfixture.h"
#include "tests/support/testsupport.h"

#include <QTest>

using Spans = QList<TextSpan>;

class TestSearchAids final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void findsTheSearchedWords_data();
    void findsTheSearchedWords();
    void takesTheWordsOfEachNameColumn();
    void namesATypedIcd9Code_data();
    void namesATypedIcd9Code();
    void listsTheIcd9CodesMappedToACode();
    void tellsWhichIcd9CodesLedToARow();
};

void TestSearchAids::initTestCase()
{
    // V00.0 to V19.0 map to Z125, and V00.0 also maps to the dotted Z12.5, so the mapped tip must
    // still count twenty distinct codes.
    QVERIFY(OpenFixtureDatabase(SearchFixture + R"sql(
INSERT INTO ICD9 VALUES ('E880.0', 'Fall on or from escalator', '');
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19)
INSERT INTO CM SELECT printf('V%02d.0', i), 'Z125' FROM n;
INSERT INTO CM VALUES ('V00.0', 'Z12.5');
)sql"));
}

void TestSearchAids::findsTheSearchedWords_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Spans>("spans");

    // A span is a start and a length in UTF-16 units. Here "霍亂" appears at 0 and again at 7.
    QTest::newRow("every occurrence") << QStringList{"霍亂"} << "霍亂弧菌所致之霍亂" << Spans{{0, 2}, {7, 2}};
    QTest::newRow("letter case ignored") << QStringList{"CHOLERA"} << "Cholera due to cholera"
                                         << Spans{{0, 7}, {15, 7}};
    QTest::newRow("several words, in text order") << QStringList{"radius", "fracture"}
                                                  << "Fracture of lower end of right radius"
                                                  << Spans{{0, 8}, {31, 6}};
    // "骨折" covers 6 to 7 and "折，初" covers 7 to 9; joined, they form one span of length 4 starting
    // at 6.
    QTest::newRow("overlaps merged") << QStringList{"骨折", "折，初"} << "右側橈骨遠端骨折，初期照護"
                                     << Spans{{6, 4}};
    // "Fracture of " is 12 characters long, and "lower end" is 9.
    QTest::newRow("% stands for a run") << QStringList{"low%end"} << "Fracture of lower end of radius"
                                        << Spans{{12, 9}};
    QTest::newRow("_ stands for one character") << QStringList{"r_dius"} << "lower end of radius"
                                                << Spans{{13, 6}};
    // Only % and _ act as wildcards, so "abc" does not match "a.c".
    QTest::newRow("a dot is a dot") << QStringList{"a.c"} << "abc a.c" << Spans{{4, 3}};
    QTest::newRow("compatibility ideograph folded") << QStringList{QString(QChar(0xF9D0))} << "其他類"
                                                    << Spans{{2, 1}};
    QTest::newRow("word not there") << QStringList{"tibia"} << "Fracture of radius" << Spans{};
    // A word made only of wildcards yields no span rather than the whole text.
    QTest::newRow("only wildcards") << QStringList{"%%"} << "anything" << Spans{};
}

void TestSearchAids::findsTheSearchedWords()
{
    QFETCH(QStringList, words);
    QFETCH(QString, text);
    QFETCH(Spans, spans);
    QCOMPARE(WordMatcher(words).spans(text), spans);
}

void TestSearchAids::takesTheWordsOfEachNameColumn()
{
    SearchCriteria criteria;
    // Words split on whitespace, and extra spaces are dropped.
    criteria.chineseWords = QStringLiteral(" 骨折  右側 ");
    criteria.englishWords = QStringLiteral("radius");
    criteria.icd9Words = QStringLiteral("carpal"); // an ICD-9 name: not shown in the grid
    criteria.bodyPart = int(BodyPartItems.indexOf(QStringLiteral("前臂")));
    criteria.injuryKind = int(InjuryKindItems.indexOf(QStringLiteral("骨折")));
    const SearchedWords words = WordsSearchedFor(criteria);
    // The chosen body part and injury kind labels follow the typed words, and a repeat such as
    // "骨折" is kept.
    QCOMPARE(words.chinese, (QStringList{"骨折", "右側", "前臂", "骨折"}));
    QCOMPARE(words.english, QStringList{"radius"});
    QCOMPARE(WordsSearchedFor(SearchCriteria()).chinese, QStringList());
}

void TestSearchAids::namesATypedIcd9Code_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tip");
    // A tip has a header line, the English name and the Chinese name.
    const QString diabetes = "ICD9碼 250.00\nDiabetes mellitus without mention of complication\n糖尿病，未提及併發症";
    QTest::newRow("as stored") << "250.00" << diabetes;
    QTest::newRow("without its dot, spaces around") << " 25000 " << diabetes;
    // Lower case and a missing dot still find E880.0; since it has no Chinese name, that line is
    // left out.
    QTest::newRow("E code, no Chinese name") << "e8800" << "ICD9碼 E880.0\nFall on or from escalator";
    // A beginning alone names no code, because only a whole code gets a tip.
    QTest::newRow("a beginning only") << "250" << "";
    QTest::newRow("no such code") << "123.45" << "";
    QTest::newRow("empty") << "" << "";
}

void TestSearchAids::namesATypedIcd9Code()
{
    QFETCH(QString, typed);
    QTEST(Icd9CodeTip(TestDatabase(), typed), "tip");
}

void TestSearchAids::listsTheIcd9CodesMappedToACode()
{
    // The mapping holds E11.9 with its dot, S52501A without.
    QCOMPARE(MappedIcd9Tip(TestDatabase(), "E119"), "對應到 E119 的 ICD9 碼：\n250.00 糖尿病，未提及併發症");
    QCOMPARE(MappedIcd9Tip(TestDatabase(), "S52501A"), "對應到 S52501A 的 ICD9 碼：\n813.41 橈骨下端閉鎖性骨折");
    // An unmapped code gets a line saying none map to it, whereas an empty code gets no tip at
    // all.
    QCOMPARE(MappedIcd9Tip(TestDatabase(), "A000"), "沒有 ICD9 碼對應到 A000");
    QCOMPARE(MappedIcd9Tip(TestDatabase(), ""), "");
    // A long list is cut and counted, each ICD-9 code once; a code without
    // names shows alone.
    const QStringList lines = MappedIcd9Tip(TestDatabase(), "Z125").split(u'\n');
    // One header line, fifteen codes, then one line with the total, here twenty.
    QCOMPARE(lines.size(), 1 + 15 + 1);
    QCOMPARE(lines.at(1), "V00.0");
    QCOMPARE(lines.last(), "…共 20 個");
}

void TestSearchAids::tellsWhichIcd9CodesLedToARow()
{
    // A mapped seven-character code stands for its siblings of every care
    // episode; only ICD-9 codes that begin as the typed one are named.
    QCOMPARE(FoundThroughIcd9Tip(TestDatabase(), "S52501D", "813"),
             "由 ICD9 碼對應而來：\n813.41 橈骨下端閉鎖性骨折\n813.51 橈骨下端開放性骨折");
    QCOMPARE(FoundThroughIcd9Tip(TestDatabase(), "S52501D", "813.4"), "由 ICD9 碼對應而來：\n813.41 橈骨下端閉鎖性骨折");
    // No ICD-9 code beginning with "250" leads to S52501A.
    QCOMPARE(FoundThroughIcd9Tip(TestDatabase(), "S52501A", "250"), "");
    const QStringList lines = FoundThroughIcd9Tip(TestDatabase(), "Z125", "V0").split(u'\n');
    // Prefix V0 selects V00.0 to V09.0, ten codes, cut here to eight lines plus the total.
    QCOMPARE(lines.size(), 1 + 8 + 1);
    QCOMPARE(lines.last(), "…共 10 個");
}

QTEST_MAIN(TestSearchAids)
#include "test_searchaids.moc"
