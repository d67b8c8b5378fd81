/*
 * Checks that ComposeStatement turns SearchCriteria into a statement that selects the expected
 * codes from the fixture database. The search helper composes a statement, checks that each ? has
 * one value, runs it through both IndexRows and EngineRows, stops the whole run with qFatal if the
 * two differ, and keeps the code column of each row. The tests cover matching codes, criteria that
 * compose an empty statement, the order of lines and values in a statement, the expansion done by
 * MappedCodes, and arbitrary typed text in each field. initTestCase must open the fixture before
 * any search runs.
 */
#include "db/codedatabase.h"
#include "search/codelists.h"
#include "search/searchcompose.h"
#include "tests/support/searchsql.h"
#include "tests/search/differentialsearch.h"
#include "tests/search/searchfixture.h"
#include "tests/support/testsupport.h"

#include <QSqlQuery>
#include <QTest>

Q_DECLARE_METATYPE(SearchCriteria)

namespace {

// Every code in the fixture, in ORDER BY ICD10_NO order: 11 + 11 + 10 = 32 codes.
// takesAnyTypedText checks the table still holds exactly this many rows.
const QStringList allCodes{
    "A00", "A000", "A001", "A0019", "B260", "C61", "C63ZZZ", "C64", "E119", "G8311", "G8312",
    "G8313", "G8314", "H9011", "H9013", "I600000", "I600001", "K114", "K50", "M170", "N40", "N70",
    "O80", "S52501A", "S52501B", "S52501D", "S52501S", "S52502A", "S6010XA", "S6010XD", "S6210", "Z125"};
// The codes that sex 1 selects in the fixture. This is also the whole list that an ICD-9 field may
// leave untouched when it is combined with sex 1.
const QStringList maleCodes{"B260", "C61", "C63ZZZ", "N40", "Z125"};
// The A, D and S forms of S52501. S52501B is in the fixture but is never among them, because a
// mapped code expands to these three seventh letters.
const QStringList radiusABS{"S52501A", "S52501D", "S52501S"};

// Criteria from a few settings, by the component names of the window.
SearchCriteria criteria(std::initializer_list<std::pair<const char *, QVariant>> settings)
{
    // Unknown names are skipped without a warning, and a repeated name overwrites the earlier one.
    // Integer settings go through QVariant::toInt, so a value that is not a number becomes 0.
    SearchCriteria c;
    for (const auto &[name, value] : settings) {
        const QString key = QLatin1String(name);
        if (key == "icd9Code") c.icd9Code = value.toString();
        else if (key == "codePrefix") c.codePrefix = value.toString();
        else if (key == "chineseWords") c.chineseWords = value.toString();
        else if (key == "englishWords") c.englishWords = value.toString();
        else if (key == "icd9Words") c.icd9Words = value.toString();
        else if (key == "sex") c.sex = value.toInt();
        else if (key == "side") c.side = value.toInt();
        else if (key == "careEpisode") c.careEpisode = value.toInt();
        else if (key == "bodyPart") c.bodyPart = value.toInt();
        else if (key == "injuryKind") c.injuryKind = value.toInt();
        else if (key == "mostSpecific") c.mostSpecific = value.toInt();
        else if (key == "dominantSide") c.dominantSide = value.toInt();
    }
    return c;
}

// ran tells "composed an empty statement, nothing ran" apart from "ran and found no rows", which
// some tests need to tell apart.
struct SearchRun {
    bool ran = false;
    QStringList codes;
};

// Composes and runs a search as the window does, and checks that the
// engine gives the same rows for the statement.
SearchRun search(const SearchCriteria &c)
{
    const SearchStatement statement = ComposeStatement(c);
    SearchRun run;
    // An empty statement means no criterion took effect. The run stays ran = false with no codes.
    if (statement.isEmpty())
        return run;
    // Counting ? in the text only works because typed text goes into values and never into the
    // text; keepsTheStatementShape checks that. qFatal ends the whole test binary, not just the
    // current row.
    if (statement.text().count(u'?') != statement.values.size())
        qFatal("placeholders and values differ: %s", qPrintable(statement.text()));
    // The lists are compared in order, so the index must give the same rows in the same order as
    // the engine.
    const QStringList rows = IndexRows(statement);
    if (rows != EngineRows(statement))
        qFatal("the index and the engine differ: %s", qPrintable(statement.text()));
    run.ran = true;
    // A row is tab-separated with the code first; section keeps the text before the first tab, or
    // the whole row if it has no tab.
    for (const QString &row : rows)
        run.codes << row.section(u'\t', 0, 0);
    return run;
}

} // namespace

class TestSearchStatement final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void selectsTheMatchingCodes_data();
    void selectsTheMatchingCodes();
    void runsNothingWithoutACriterion_data();
    void runsNothingWithoutACriterion();
    void keepsTheStatementShape();
    void expandsMappedCodes_data();
    void expandsMappedCodes();
    void takesAnyTypedText_data();
    void takesAnyTypedText();
};

void TestSearchStatement::initTestCase()
{
    // The database stays open for every test in this class; nothing here closes it.
    QVERIFY(OpenFixtureDatabase(SearchFixture));
}

void TestSearchStatement::selectsTheMatchingCodes_data()
{
    QTest::addColumn<SearchCriteria>("criteria");
    QTest::addColumn<QStringList>("codes");

    // The dot is dropped and a % is added, giving "A001%" (see keepsTheStatementShape), so A001
    // and A0019 match. Case is ignored, as the next row shows.
    QTest::newRow("code with dot") << criteria({{"codePrefix", "A00.1"}}) << QStringList{"A001", "A0019"};
    QTest::newRow("code in lower case") << criteria({{"codePrefix", "a001"}}) << QStringList{"A001", "A0019"};
    // A code prefix of only spaces still counts as a criterion and matches all 32 codes. Chinese
    // words of only spaces compose nothing (runsNothingWithoutACriterion).
    QTest::newRow("code of spaces") << criteria({{"codePrefix", "   "}}) << allCodes;
    // _ and % typed into the code field act as LIKE wildcards: "_00" matches any one character
    // followed by 00.
    QTest::newRow("code with _") << criteria({{"codePrefix", "_00"}}) << QStringList{"A00", "A000", "A001", "A0019"};
    QTest::newRow("code with %") << criteria({{"codePrefix", "S52%D"}}) << QStringList{"S52501D"};
    // The words are split on spaces and each one must appear. Word order and extra spaces make no
    // difference.
    QTest::newRow("two Chinese words") << criteria({{"chineseWords", "左 側"}}) << QStringList{"G8312", "G8314", "S52502A"};
    QTest::newRow("the same, other order") << criteria({{"chineseWords", "側  左"}})
                                           << QStringList{"G8312", "G8314", "S52502A"};
    QTest::newRow("English words, any case") << criteria({{"englishWords", "FRACTURE radius"}})
                                             << QStringList{"S52501A", "S52501B", "S52501D", "S52501S", "S52502A"};
    // An ICD-9 code selects the ICD-10 codes it maps to, with or without its dot. It also works as
    // a prefix: "813" reaches both mappings that give radiusABS.
    QTest::newRow("ICD-9 code to ...A") << criteria({{"icd9Code", "813.41"}}) << radiusABS;
    QTest::newRow("ICD-9 code to ...B, undotted") << criteria({{"icd9Code", "81351"}}) << radiusABS;
    QTest::newRow("ICD-9 code to 7 characters ending in a digit") << criteria({{"icd9Code", "430"}})
                                                                  << QStringList{"I600000"};
    QTest::newRow("ICD-9 code to a shorter code") << criteria({{"icd9Code", "814"}}) << QStringList{"S6210"};
    QTest::newRow("ICD-9 code to a dotted code") << criteria({{"icd9Code", "250"}}) << QStringList{"E119"};
    QTest::newRow("ICD-9 prefix") << criteria({{"icd9Code", "813"}}) << radiusABS;
    // An ICD-9 code of one space selects the six codes that some mapping reaches.
    QTest::newRow("ICD-9 code of spaces") << criteria({{"icd9Code", " "}})
                                          << QStringList{"E119", "I600000", "S52501A", "S52501D", "S52501S", "S6210"};
    // An ICD-9 code with no mapping does not empty the result: together with sex 1 the male list
    // comes back whole. On its own it composes nothing.
    QTest::newRow("ICD-9 without mapping and male") << criteria({{"icd9Code", "999.9"}, {"sex", 1}})
                                                    << maleCodes;
    QTest::newRow("ICD-9 English name") << criteria({{"icd9Words", "open fracture"}}) << radiusABS;
    QTest::newRow("ICD-9 Chinese name") << criteria({{"icd9Words", "骨折 橈骨"}}) << radiusABS;
    QTest::newRow("ICD-9 name to a shorter code") << criteria({{"icd9Words", "腕骨"}}) << QStringList{"S6210"};
    // The ICD-9 code and the ICD-9 name are joined by AND. Disjoint sets give an empty result, but
    // the search still runs.
    QTest::newRow("ICD-9 code and name, disjoint") << criteria({{"icd9Code", "813"}, {"icd9Words", "糖尿病"}})
                                                   << QStringList{};
    QTest::newRow("ICD-9 code and name, both hold") << criteria({{"icd9Code", "250"}, {"icd9Words", "糖尿病"}})
                                                    << QStringList{"E119"};
    QTest::newRow("male") << criteria({{"sex", 1}}) << maleCodes;
    QTest::newRow("female") << criteria({{"sex", 2}}) << QStringList{"N70", "O80"};
    QTest::newRow("left") << criteria({{"side", 1}}) << QStringList{"G8312", "G8314", "S52502A"};
    QTest::newRow("right") << criteria({{"side", 2}})
                           << QStringList{"G8311", "G8313", "H9011", "I600000", "I600001", "S52501A",
                                          "S52501B", "S52501D", "S52501S"};
    // The handedness choice narrows a left or right side choice to one code. With both sides (3)
    // it is ignored, and without any side it composes nothing.
    QTest::newRow("left, left-handed") << criteria({{"side", 1}, {"dominantSide", 1}}) << QStringList{"G8312"};
    QTest::newRow("right, right-handed") << criteria({{"side", 2}, {"dominantSide", 2}}) << QStringList{"G8311"};
    QTest::newRow("left, right-handed") << criteria({{"side", 1}, {"dominantSide", 2}}) << QStringList{"G8314"};
    QTest::newRow("right, left-handed") << criteria({{"side", 2}, {"dominantSide", 1}}) << QStringList{"G8313"};
    QTest::newRow("both sides, handedness ignored") << criteria({{"side", 3}, {"dominantSide", 1}})
                                                    << QStringList{"H9013", "M170"};
    QTest::newRow("body part inside a word") << criteria({{"bodyPart", 10}})
                                             << QStringList{"S6010XA", "S6010XD", "S6210"};
    QTest::newRow("injury kind") << criteria({{"injuryKind", 11}}) << QStringList{"M170"};
    // Of the A codes, only A000 and A0019 remain: the two that no other listed code extends.
    QTest::newRow("most specific") << criteria({{"mostSpecific", 1}, {"codePrefix", "A"}}) << QStringList{"A000", "A0019"};
    QTest::newRow("initial care, anchored at the end") << criteria({{"careEpisode", 1}})
                                                       << QStringList{"S52501A", "S52502A"};
    QTest::newRow("subsequent care") << criteria({{"careEpisode", 2}}) << QStringList{"S52501D"};
    QTest::newRow("sequela") << criteria({{"careEpisode", 3}}) << QStringList{"S52501S"};
    QTest::newRow("every kind together")
        << criteria({{"codePrefix", "s52"}, {"chineseWords", "骨折"}, {"englishWords", "radius"}, {"icd9Code", "813"}, {"icd9Words", "fracture"},
                     {"side", 2}, {"injuryKind", 7}, {"mostSpecific", 1}, {"careEpisode", 1}})
        << QStringList{"S52501A"};
}

void TestSearchStatement::selectsTheMatchingCodes()
{
    // ran must be true even when the expected list is empty, which separates these rows from
    // runsNothingWithoutACriterion.
    QFETCH(SearchCriteria, criteria);
    QFETCH(QStringList, codes);
    const SearchRun run = search(criteria);
    QVERIFY(run.ran);
    QCOMPARE(run.codes, codes);
}

void TestSearchStatement::runsNothingWithoutACriterion_data()
{
    // Each row must compose an empty statement, so search returns ran = false.
    QTest::addColumn<SearchCriteria>("criteria");
    QTest::newRow("nothing set") << SearchCriteria{};
    QTest::newRow("Chinese name of spaces") << criteria({{"chineseWords", "   "}});
    QTest::newRow("ICD-9 name of spaces") << criteria({{"icd9Words", "  "}});
    QTest::newRow("ICD-9 code without mapping") << criteria({{"icd9Code", "999.9"}});
    QTest::newRow("ICD-9 name found nowhere") << criteria({{"icd9Words", "nowhere"}});
    QTest::newRow("handedness without a side") << criteria({{"dominantSide", 2}});
    // Item indexes out of range are dropped, not rejected, so these three together still leave no
    // criterion.
    QTest::newRow("items out of range") << criteria({{"bodyPart", 99}, {"injuryKind", -1}, {"careEpisode", 7}});
}

void TestSearchStatement::runsNothingWithoutACriterion()
{
    QFETCH(SearchCriteria, criteria);
    QVERIFY(!search(criteria).ran);
}

void TestSearchStatement::keepsTheStatementShape()
{
    // Five kinds of criterion together, to check the order in which they are joined.
    const SearchStatement statement =
        ComposeStatement(criteria({{"codePrefix", "A00.1"}, {"chineseWords", "左 手"}, {"side", 1}, {"dominantSide", 1},
                                {"sex", 1}}));
    QCOMPARE(statement.lines.first(), SearchFirstLine);
    QCOMPARE(statement.lines.last(), QStringLiteral("ORDER BY ICD10_NO"));
    // The line before ORDER BY must not be a dangling AND left over from the last criterion.
    QVERIFY(statement.lines.at(statement.lines.size() - 2) != QStringLiteral("AND"));
    // Code, words, sex list, side, handedness, in that order; typed text only as values.
    QCOMPARE(statement.values.mid(0, 4),
             (QVariantList{"A001%", "%左%", "%手%", "B260%"}));
    // The two Chinese words become one bracketed AND of LIKEs, with "%左%" and "%手%" bound as
    // values.
    QVERIFY(statement.text().contains("((ICD10_CNAME LIKE ? AND ICD10_CNAME LIKE ?))"));
    // Typed text appears only among the values, never in the statement text.
    QVERIFY(!statement.text().contains(u'左'));
    // The last three values are the side word, then the two handedness words.
    QCOMPARE(statement.values.mid(statement.values.size() - 3),
             (QVariantList{"%左%", "%優勢側%", "%非優勢側%"}));
    // Sizes of the sex lists from codelists; "B260%" at value index 3 is the first entry of the
    // male list.
    QCOMPARE(MaleCodeList().size(), std::size_t(16));
    QCOMPARE(FemaleCodeList().size(), std::size_t(38));
}

void TestSearchStatement::expandsMappedCodes_data()
{
    // MappedCodes keeps the case of the rest of the code and trims padding. It drops the dot
    // before counting seven characters, counts in characters rather than UTF-8 bytes, and expands
    // only a final letter to A, D and S.
    QTest::addColumn<QString>("mapped");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("A") << "S52501A" << radiusABS;
    QTest::newRow("B") << "S52501B" << radiusABS;
    QTest::newRow("lower-case letter") << "s52501b" << QStringList{"s52501A", "s52501D", "s52501S"};
    QTest::newRow("digit") << "I600000" << QStringList{"I600000"};
    QTest::newRow("shorter, dotted") << "E11.9" << QStringList{"E119"};
    QTest::newRow("padded") << " S52501B\t" << radiusABS;
    QTest::newRow("dotted, seven after the dot is gone") << "S52.501B" << radiusABS;
    QTest::newRow("seven characters, not ASCII") << QString::fromUtf16(u"S5250骨B")
                                                 << QStringList{QString::fromUtf16(u"S5250骨A"),
                                                                QString::fromUtf16(u"S5250骨D"),
                                                                QString::fromUtf16(u"S5250骨S")};
}

void TestSearchStatement::expandsMappedCodes()
{
    QFETCH(QString, mapped);
    QFETCH(QStringList, codes);
    QStringList found;
    // MappedCodes takes and returns UTF-8 bytes, so both ends are converted here.
    for (const QByteArray &code : MappedCodes(mapped.toUtf8()))
        found << QString::fromUtf8(code);
    QCOMPARE(found, codes);
}

void TestSearchStatement::takesAnyTypedText_data()
{
    // Each text is typed into each of the three fields, with one expected list for each field.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("byCode");    // as the code prefix field
    QTest::addColumn<QStringList>("byChinese"); // as the Chinese words field
    QTest::addColumn<QStringList>("byEnglish"); // as the English words field

    const QStringList none;
    // The quote is matched as a literal character, so only K50, whose English name holds one, is
    // found.
    QTest::newRow("quote") << "'" << none << none << QStringList{"K50"};
    // SQL typed into a field is searched for as plain text and matches nothing.
    QTest::newRow("statement in quotes") << "x' OR '1'='1" << none << none << none;
    QTest::newRow("statement after a quote") << "'; DROP TABLE ICD10; --" << none << none << none;
    QTest::newRow("backslash") << "\\" << none << none << none;
    QTest::newRow("percent") << "%" << allCodes << allCodes << allCodes;
    QTest::newRow("underscores") << "___" << allCodes << allCodes.mid(1) << allCodes; // 霍亂 has two characters
    QTest::newRow("brackets") << "[regional" << none << none << QStringList{"K50"};
    // Very long input is still bound and run; 100,000 percent signs reduce to matching every code.
    QTest::newRow("100,000 letters") << QString(100000, u'A') << none << none << none;
    QTest::newRow("100,000 percent signs") << QString(100000, u'%') << allCodes << allCodes << allCodes;
    QTest::newRow("100,000 mixed") << QString("a%").repeated(50000) << none << none << none;
    QTest::newRow("control characters") << QString("\t\x01\x1b") << allCodes << none << none;
    QTest::newRow("NUL inside") << QString::fromUtf16(u"A0\0 01", 6) << none << none << none;
    QTest::newRow("emoji") << QString::fromUtf16(u"😀") << none << none << none;
    QTest::newRow("outside Big5") << QString::fromUtf16(u"瘻") << none << QStringList{"K114"} << none;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << none << none << none;
}

void TestSearchStatement::takesAnyTypedText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, byCode);
    QFETCH(QStringList, byChinese);
    QFETCH(QStringList, byEnglish);

    // search itself checks each statement against the engine, so each field is compared with its
    // own list here.
    QCOMPARE(search(criteria({{"codePrefix", text}})).codes, byCode);
    QCOMPARE(search(criteria({{"chineseWords", text}})).codes, byChinese);
    QCOMPARE(search(criteria({{"englishWords", text}})).codes, byEnglish);
    // The ICD-9 fields only narrow other criteria; with the male list they
    // narrow it to nothing or leave it whole.
    for (const char *field : {"icd9Code", "icd9Words"}) {
        const SearchRun run = search(criteria({{field, text}, {"sex", 1}}));
        QVERIFY(run.ran);
        QVERIFY2(run.codes.isEmpty() || run.codes == maleCodes, field);
    }
    // The table still has 32 rows after every text, including the DROP TABLE one.
    QSqlQuery count(TestDatabase().connection());
    QVERIFY(count.exec("SELECT COUNT(*) FROM ICD10") && count.next());
    QCOMPARE(count.value(0).toInt(), int(allCodes.size()));
}

QTEST_GUILESS_MAIN(TestSearchStatement)
#include "test_searchstatement.moc"
