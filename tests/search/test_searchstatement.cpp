#include "db/codedatabase.h"
#include "search/codelists.h"
#include "search/searchstatement.h"
#include "tests/search/differentialsearch.h"
#include "tests/search/searchfixture.h"
#include "tests/support/testsupport.h"

#include <QSqlQuery>
#include <QTest>

Q_DECLARE_METATYPE(SearchCriteria)

namespace {

const QStringList allCodes{
    "A00", "A000", "A001", "A0019", "B260", "C61", "C63ZZZ", "C64", "E119", "G8311", "G8312",
    "G8313", "G8314", "H9011", "H9013", "I600000", "I600001", "K114", "K50", "M170", "N40", "N70",
    "O80", "S52501A", "S52501B", "S52501D", "S52501S", "S52502A", "S6010XA", "S6010XD", "S6210", "Z125"};
const QStringList maleCodes{"B260", "C61", "C63ZZZ", "N40", "Z125"};
const QStringList radiusABS{"S52501A", "S52501D", "S52501S"};

// Criteria from a few settings, by the component names of the window.
SearchCriteria criteria(std::initializer_list<std::pair<const char *, QVariant>> settings)
{
    SearchCriteria c;
    for (const auto &[name, value] : settings) {
        const QString key = QLatin1String(name);
        if (key == "Edit1") c.Edit1 = value.toString();
        else if (key == "Edit2") c.Edit2 = value.toString();
        else if (key == "Edit3") c.Edit3 = value.toString();
        else if (key == "Edit4") c.Edit4 = value.toString();
        else if (key == "Edit5") c.Edit5 = value.toString();
        else if (key == "RadioGroup1") c.RadioGroup1 = value.toInt();
        else if (key == "RadioGroup2") c.RadioGroup2 = value.toInt();
        else if (key == "RadioGroup3") c.RadioGroup3 = value.toInt();
        else if (key == "RadioGroup4") c.RadioGroup4 = value.toInt();
        else if (key == "RadioGroup5") c.RadioGroup5 = value.toInt();
        else if (key == "RadioGroup6") c.RadioGroup6 = value.toInt();
        else if (key == "RadioGroup7") c.RadioGroup7 = value.toInt();
    }
    return c;
}

struct SearchRun {
    bool ran = false;
    QStringList codes;
};

// Composes and runs a search as the window does, and checks that the
// engine gives the same rows for the statement.
SearchRun search(const SearchCriteria &c)
{
    const SearchStatement statement = ComposeSearch(c);
    SearchRun run;
    if (statement.isEmpty())
        return run;
    if (statement.text().count(u'?') != statement.values.size())
        qFatal("placeholders and values differ: %s", qPrintable(statement.text()));
    const QStringList rows = IndexRows(statement);
    if (rows != EngineRows(statement))
        qFatal("the index and the engine differ: %s", qPrintable(statement.text()));
    run.ran = true;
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
    QVERIFY(OpenFixtureDatabase(SearchFixture));
}

void TestSearchStatement::selectsTheMatchingCodes_data()
{
    QTest::addColumn<SearchCriteria>("criteria");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("code with dot") << criteria({{"Edit2", "A00.1"}}) << QStringList{"A001", "A0019"};
    QTest::newRow("code in lower case") << criteria({{"Edit2", "a001"}}) << QStringList{"A001", "A0019"};
    QTest::newRow("code of spaces") << criteria({{"Edit2", "   "}}) << allCodes;
    QTest::newRow("code with _") << criteria({{"Edit2", "_00"}}) << QStringList{"A00", "A000", "A001", "A0019"};
    QTest::newRow("code with %") << criteria({{"Edit2", "S52%D"}}) << QStringList{"S52501D"};
    QTest::newRow("two Chinese words") << criteria({{"Edit3", "左 側"}}) << QStringList{"G8312", "G8314", "S52502A"};
    QTest::newRow("the same, other order") << criteria({{"Edit3", "側  左"}})
                                           << QStringList{"G8312", "G8314", "S52502A"};
    QTest::newRow("English words, any case") << criteria({{"Edit4", "FRACTURE radius"}})
                                             << QStringList{"S52501A", "S52501B", "S52501D", "S52501S", "S52502A"};
    QTest::newRow("ICD-9 code to ...A") << criteria({{"Edit1", "813.41"}}) << radiusABS;
    QTest::newRow("ICD-9 code to ...B, undotted") << criteria({{"Edit1", "81351"}}) << radiusABS;
    QTest::newRow("ICD-9 code to 7 characters ending in a digit") << criteria({{"Edit1", "430"}})
                                                                  << QStringList{"I600000"};
    QTest::newRow("ICD-9 code to a shorter code") << criteria({{"Edit1", "814"}}) << QStringList{"S6210"};
    QTest::newRow("ICD-9 code to a dotted code") << criteria({{"Edit1", "250"}}) << QStringList{"E119"};
    QTest::newRow("ICD-9 prefix") << criteria({{"Edit1", "813"}}) << radiusABS;
    QTest::newRow("ICD-9 code of spaces") << criteria({{"Edit1", " "}})
                                          << QStringList{"E119", "I600000", "S52501A", "S52501D", "S52501S", "S6210"};
    QTest::newRow("ICD-9 without mapping and male") << criteria({{"Edit1", "999.9"}, {"RadioGroup1", 1}})
                                                    << maleCodes;
    QTest::newRow("ICD-9 English name") << criteria({{"Edit5", "open fracture"}}) << radiusABS;
    QTest::newRow("ICD-9 Chinese name") << criteria({{"Edit5", "骨折 橈骨"}}) << radiusABS;
    QTest::newRow("ICD-9 name to a shorter code") << criteria({{"Edit5", "腕骨"}}) << QStringList{"S6210"};
    QTest::newRow("ICD-9 code and name, disjoint") << criteria({{"Edit1", "813"}, {"Edit5", "糖尿病"}})
                                                   << QStringList{};
    QTest::newRow("ICD-9 code and name, both hold") << criteria({{"Edit1", "250"}, {"Edit5", "糖尿病"}})
                                                    << QStringList{"E119"};
    QTest::newRow("male") << criteria({{"RadioGroup1", 1}}) << maleCodes;
    QTest::newRow("female") << criteria({{"RadioGroup1", 2}}) << QStringList{"N70", "O80"};
    QTest::newRow("left") << criteria({{"RadioGroup2", 1}}) << QStringList{"G8312", "G8314", "S52502A"};
    QTest::newRow("right") << criteria({{"RadioGroup2", 2}})
                           << QStringList{"G8311", "G8313", "H9011", "I600000", "I600001", "S52501A",
                                          "S52501B", "S52501D", "S52501S"};
    QTest::newRow("left, left-handed") << criteria({{"RadioGroup2", 1}, {"RadioGroup7", 1}}) << QStringList{"G8312"};
    QTest::newRow("right, right-handed") << criteria({{"RadioGroup2", 2}, {"RadioGroup7", 2}}) << QStringList{"G8311"};
    QTest::newRow("left, right-handed") << criteria({{"RadioGroup2", 1}, {"RadioGroup7", 2}}) << QStringList{"G8314"};
    QTest::newRow("right, left-handed") << criteria({{"RadioGroup2", 2}, {"RadioGroup7", 1}}) << QStringList{"G8313"};
    QTest::newRow("both sides, handedness ignored") << criteria({{"RadioGroup2", 3}, {"RadioGroup7", 1}})
                                                    << QStringList{"H9013", "M170"};
    QTest::newRow("body part inside a word") << criteria({{"RadioGroup4", 10}})
                                             << QStringList{"S6010XA", "S6010XD", "S6210"};
    QTest::newRow("injury kind") << criteria({{"RadioGroup5", 11}}) << QStringList{"M170"};
    QTest::newRow("most specific") << criteria({{"RadioGroup6", 1}, {"Edit2", "A"}}) << QStringList{"A000", "A0019"};
    QTest::newRow("initial care, anchored at the end") << criteria({{"RadioGroup3", 1}})
                                                       << QStringList{"S52501A", "S52502A"};
    QTest::newRow("subsequent care") << criteria({{"RadioGroup3", 2}}) << QStringList{"S52501D"};
    QTest::newRow("sequela") << criteria({{"RadioGroup3", 3}}) << QStringList{"S52501S"};
    QTest::newRow("every kind together")
        << criteria({{"Edit2", "s52"}, {"Edit3", "骨折"}, {"Edit4", "radius"}, {"Edit1", "813"}, {"Edit5", "fracture"},
                     {"RadioGroup2", 2}, {"RadioGroup5", 7}, {"RadioGroup6", 1}, {"RadioGroup3", 1}})
        << QStringList{"S52501A"};
}

void TestSearchStatement::selectsTheMatchingCodes()
{
    QFETCH(SearchCriteria, criteria);
    QFETCH(QStringList, codes);
    const SearchRun run = search(criteria);
    QVERIFY(run.ran);
    QCOMPARE(run.codes, codes);
}

void TestSearchStatement::runsNothingWithoutACriterion_data()
{
    QTest::addColumn<SearchCriteria>("criteria");
    QTest::newRow("nothing set") << SearchCriteria{};
    QTest::newRow("Chinese name of spaces") << criteria({{"Edit3", "   "}});
    QTest::newRow("ICD-9 name of spaces") << criteria({{"Edit5", "  "}});
    QTest::newRow("ICD-9 code without mapping") << criteria({{"Edit1", "999.9"}});
    QTest::newRow("ICD-9 name found nowhere") << criteria({{"Edit5", "nowhere"}});
    QTest::newRow("handedness without a side") << criteria({{"RadioGroup7", 2}});
    QTest::newRow("items out of range") << criteria({{"RadioGroup4", 99}, {"RadioGroup5", -1}, {"RadioGroup3", 7}});
}

void TestSearchStatement::runsNothingWithoutACriterion()
{
    QFETCH(SearchCriteria, criteria);
    QVERIFY(!search(criteria).ran);
}

void TestSearchStatement::keepsTheStatementShape()
{
    const SearchStatement statement =
        ComposeSearch(criteria({{"Edit2", "A00.1"}, {"Edit3", "左 手"}, {"RadioGroup2", 1}, {"RadioGroup7", 1},
                                {"RadioGroup1", 1}}));
    QCOMPARE(statement.lines.first(), SearchFirstLine);
    QCOMPARE(statement.lines.last(), QStringLiteral("ORDER BY ICD10_NO"));
    QVERIFY(statement.lines.at(statement.lines.size() - 2) != QStringLiteral("AND"));
    // Code, words, sex list, side, handedness, in that order; typed text only as values.
    QCOMPARE(statement.values.mid(0, 4),
             (QVariantList{"A001%", "%左%", "%手%", "B260%"}));
    QVERIFY(statement.text().contains("((ICD10_CNAME LIKE ? AND ICD10_CNAME LIKE ?))"));
    QVERIFY(!statement.text().contains(u'左'));
    QCOMPARE(statement.values.mid(statement.values.size() - 3),
             (QVariantList{"%左%", "%優勢側%", "%非優勢側%"}));
    QCOMPARE(MaleCodeList().size(), std::size_t(16));
    QCOMPARE(FemaleCodeList().size(), std::size_t(38));
}

void TestSearchStatement::expandsMappedCodes_data()
{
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
    for (const QByteArray &code : MappedCodes(mapped.toUtf8()))
        found << QString::fromUtf8(code);
    QCOMPARE(found, codes);
}

void TestSearchStatement::takesAnyTypedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("byCode");    // as Edit2
    QTest::addColumn<QStringList>("byChinese"); // as Edit3
    QTest::addColumn<QStringList>("byEnglish"); // as Edit4

    const QStringList none;
    QTest::newRow("quote") << "'" << none << none << QStringList{"K50"};
    QTest::newRow("statement in quotes") << "x' OR '1'='1" << none << none << none;
    QTest::newRow("statement after a quote") << "'; DROP TABLE ICD10; --" << none << none << none;
    QTest::newRow("backslash") << "\\" << none << none << none;
    QTest::newRow("percent") << "%" << allCodes << allCodes << allCodes;
    QTest::newRow("underscores") << "___" << allCodes << allCodes.mid(1) << allCodes; // 霍亂 has two characters
    QTest::newRow("brackets") << "[regional" << none << none << QStringList{"K50"};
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
    CapturedMessages messages;

    QCOMPARE(search(criteria({{"Edit2", text}})).codes, byCode);
    QCOMPARE(search(criteria({{"Edit3", text}})).codes, byChinese);
    QCOMPARE(search(criteria({{"Edit4", text}})).codes, byEnglish);
    // The ICD-9 fields only narrow other criteria; with the male list they
    // narrow it to nothing or leave it whole.
    for (const char *field : {"Edit1", "Edit5"}) {
        const SearchRun run = search(criteria({{field, text}, {"RadioGroup1", 1}}));
        QVERIFY(run.ran);
        QVERIFY2(run.codes.isEmpty() || run.codes == maleCodes, field);
    }
    QVERIFY(messages.messages.isEmpty());
    QSqlQuery count(CodeDatabase());
    QVERIFY(count.exec("SELECT COUNT(*) FROM ICD10") && count.next());
    QCOMPARE(count.value(0).toInt(), int(allCodes.size()));
}

QTEST_GUILESS_MAIN(TestSearchStatement)
#include "test_searchstatement.moc"
