// How many words a search takes: up to the limit the engine answers; past
// it the search is refused with a plain Chinese message, never the engine's
// English "Expression tree is too large".

#include "core/error.h"
#include "search/searchcompose.h"
#include "tests/support/searchsql.h"
#include "tests/search/searchfixture.h"
#include "tests/support/testsupport.h"

#include "db/codedatabase.h"
#include "db/rowreader.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Joins count copies of word with single spaces, e.g. words(3, "a") gives "a a a"; a count of 0 or
// less gives an empty string.
QString words(int count, const QString &word)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << word;
    return list.join(u' ');
}

} // namespace

class TestSearchWords final : public QObject {
    Q_OBJECT
private slots:
    // Each slot below runs against this one fixture database, opened once, so both searches read
    // the same rows.
    void initTestCase() { QVERIFY(OpenFixtureDatabase(SearchFixture)); }
    void theEngineAnswersUpToTheLimit();
    void pastTheLimitTheSearchIsRefusedPlainly_data();
    void pastTheLimitTheSearchIsRefusedPlainly();
};

void TestSearchWords::theEngineAnswersUpToTheLimit()
{
    // Every field at the limit at once, with every radio criterion.
    SearchCriteria criteria;
    criteria.chineseWords = words(SearchWordLimit, QStringLiteral("霍亂"));
    criteria.englishWords = words(SearchWordLimit, QStringLiteral("cholera"));
    criteria.icd9Words = words(SearchWordLimit, QStringLiteral("diabetes"));
    criteria.sex = 1;
    criteria.side = 1;
    criteria.dominantSide = 1;
    criteria.bodyPart = 1;
    criteria.injuryKind = 1;
    criteria.mostSpecific = 1;
    criteria.careEpisode = 1;
    // The statement is composed and read to its last row only to show that the engine answers at
    // the limit; the rows themselves are not checked here.
    const SearchStatement statement = ComposeStatement(criteria);
    RowReader reader(statement.text(), statement.values);
    while (reader.next()) {
    }

    // Resetting the criteria drops the other word fields and every radio choice, so the second
    // search holds the Chinese words alone and its count can be set against the fixture's four
    // rows.
    criteria = SearchCriteria();
    criteria.chineseWords = words(SearchWordLimit, QStringLiteral("霍亂"));
    const SearchStatement found = ComposeStatement(criteria);
    RowReader rows(found.text(), found.values);
    int count = 0;
    while (rows.next())
        ++count;
    QCOMPARE(count, 4);
}

void TestSearchWords::pastTheLimitTheSearchIsRefusedPlainly_data()
{
    QTest::addColumn<int>("field");
    // The number picks the field that gets the long text below: 3 the Chinese words, 4 the English
    // words, any other value the ICD-9 words.
    QTest::newRow("Chinese name") << 3;
    QTest::newRow("English name") << 4;
    QTest::newRow("ICD-9 name") << 5;
}

void TestSearchWords::pastTheLimitTheSearchIsRefusedPlainly()
{
    QFETCH(int, field);
    SearchCriteria criteria;
    // 1200 one-letter words; the refusal's message is expected to name both the limit and this
    // count.
    const QString text = words(1200, QStringLiteral("a"));
    (field == 3 ? criteria.chineseWords : field == 4 ? criteria.englishWords : criteria.icd9Words) = text;
    try {
        // ComposeSearch must throw before any statement reaches the engine; returning normally
        // fails the row.
        ComposeSearch(criteria);
        QFAIL("the search was composed");
    } catch (const icd::Error &error) {
        QVERIFY2(error.message().contains(QString::number(SearchWordLimit))
                     && error.message().contains(QStringLiteral("1200")),
                 qPrintable(error.message()));
        // The engine's own English message must not show through.
        QVERIFY(!error.message().contains(QStringLiteral("Expression")));
    }
}

QTEST_GUILESS_MAIN(TestSearchWords)
#include "test_searchwords.moc"
