/*
 * Checks the hand-written sample database against the shape of the code list. It opens the
 * database once and runs SQL checks in four kinds. Rule queries list the records that break a rule
 * and must return nothing. Range counts need at least one three-character category in each chapter
 * and block. Coverage counts must reach a minimum for each case the windows rely on. Search words
 * must each match some Chinese name. `offenders` and `countRows` each run a query on
 * `TestDatabase().connection()`, so `initTestCase` must have opened the database first.
 */
#include "db/codedatabase.h"
#include "tests/support/testsupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// The sample database is hand-written SQL; these checks keep it shaped like
// the official code list, so that every window finds what it expects there.

namespace {

// Rows of a query that lists offending records, at most ten, for the message.
QStringList offenders(const QString &sql)
{
    // The query is run unprepared. An SQL error comes back as the only offending row, so a broken
    // rule query fails with the error text instead of passing on an empty list.
    QSqlQuery query(TestDatabase().connection());
    if (!query.exec(sql))
        return {QStringLiteral("SQL error: ") + query.lastError().text()};
    QStringList rows;
    // Collects at most ten rows, which keeps a failure message short when a rule breaks on many
    // records.
    while (query.next() && rows.size() < 10)
        rows << query.value(0).toString();
    return rows;
}

// Binds `values` to the `?` marks in order and returns the first column of the first row.
int countRows(const QString &sql, const QStringList &values = {})
{
    QSqlQuery query(TestDatabase().connection());
    query.prepare(sql);
    for (const QString &value : values)
        query.addBindValue(value);
    // -1 on a failed query or no row, so any check needing a count above zero fails, and the
    // message shows -1 rather than a plausible 0.
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

} // namespace

class TestSampleData final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void followsTheCodeListRules_data();
    void followsTheCodeListRules();
    void everyChapterHasCategories_data();
    void everyChapterHasCategories();
    void coversWhatTheWindowsAskFor_data();
    void coversWhatTheWindowsAskFor();
    void everySearchItemFindsACode();
};

void TestSampleData::initTestCase()
{
    // Requires an empty error text from opening the sample file; on failure the comparison prints
    // the error itself.
    QCOMPARE(DatabaseOpenError(SampleDatabasePath()), QString());
}

void TestSampleData::cleanupTestCase()
{
    // Closes the shared connection once, after every slot has run.
    TestDatabase().close();
}

void TestSampleData::followsTheCodeListRules_data()
{
    // Each query lists the records that break the rule.
    QTest::addColumn<QString>("sql");
    // Grouping by code reports each code that appears more than once.
    QTest::newRow("codes unique") << R"(
        SELECT ICD10_NO FROM ICD10 GROUP BY ICD10_NO HAVING COUNT(*) > 1)";
    // The GLOB matches any character outside upper-case letters and digits, so 'm54.5' is caught
    // for both its case and its dot; 'A0' and 'S93402AB' fail on length.
    QTest::newRow("codes upper case, no dot, 3 to 7 characters") << R"(
        SELECT ICD10_NO FROM ICD10
        WHERE ICD10_NO GLOB '*[^A-Z0-9]*' OR LENGTH(ICD10_NO) NOT BETWEEN 3 AND 7)";
    // For each code longer than three characters, the CTE yields its prefixes from length 3 up to
    // one short of the code: 'S93402A' gives S93, S934, S9340 and S93402. A prefix must exist as a
    // row unless it is longer than three characters and ends in the placeholder X. So for
    // 'S0300XA' the prefix 'S0300X' is skipped, while S03, S030 and S0300 must be rows.
    QTest::newRow("every level above a code is a row") << R"(
        WITH RECURSIVE levels(code, len) AS (
          SELECT ICD10_NO, 3 FROM ICD10 WHERE LENGTH(ICD10_NO) > 3
          UNION ALL SELECT code, len + 1 FROM levels WHERE len + 1 < LENGTH(code))
        SELECT code || ' lacks ' || substr(code, 1, len) FROM levels
        WHERE (len = 3 OR substr(code, len, 1) <> 'X')
          AND NOT EXISTS (SELECT 1 FROM ICD10 WHERE ICD10_NO = substr(code, 1, len)))";
    // Pairs with the rule above: a four- to six-character code ending in X would be a placeholder
    // level, and such levels must not be rows. GLOB is case-sensitive, so only upper-case X
    // counts.
    QTest::newRow("no row for a placeholder-only level") << R"(
        SELECT ICD10_NO FROM ICD10 WHERE LENGTH(ICD10_NO) BETWEEN 4 AND 6 AND ICD10_NO GLOB '*X')";
    // A code must carry 'N' when some longer code starts with it, and 'Y' otherwise. M545 with
    // M5450 present needs 'N', and M5450 alone needs 'Y'. IS NOT counts a NULL flag as a mismatch,
    // and BINARY collation rejects 'y'. COALESCE keeps NULL visible in the message.
    QTest::newRow("flag Y exactly on codes without subdivisions") << R"(
        SELECT a.ICD10_NO || ' ' || COALESCE(a.ICD10_FLAG, 'NULL') FROM ICD10 a
        WHERE a.ICD10_FLAG COLLATE BINARY IS NOT (CASE WHEN EXISTS (
            SELECT 1 FROM ICD10 b WHERE LENGTH(b.ICD10_NO) > LENGTH(a.ICD10_NO)
              AND substr(b.ICD10_NO, 1, LENGTH(a.ICD10_NO)) = a.ICD10_NO)
          THEN 'N' ELSE 'Y' END))";
    // TRIM over COALESCE treats NULL, empty and all-space names alike as missing. Both tables
    // report into one list.
    QTest::newRow("names filled") << R"(
        SELECT ICD10_NO FROM ICD10
        WHERE TRIM(COALESCE(ICD10_CNAME, '')) = '' OR TRIM(COALESCE(ICD10_ENAME, '')) = ''
        UNION ALL SELECT ICD9_NO FROM ICD9
        WHERE TRIM(COALESCE(ICD9_NAME, '')) = '' OR TRIM(COALESCE(ICD9_NAME2, '')) = '')";
    // The seventh character picks the ending the Chinese name must have: A, B or C the
    // initial-encounter word, the listed D to R letters the subsequent-encounter word, and S the
    // sequela word. The last clause works in reverse: a name ending in either encounter word must
    // belong to a seven-character code whose seventh character is not a digit.
    QTest::newRow("care episode word matches the seventh character") << R"(
        SELECT ICD10_NO || ' ' || ICD10_CNAME FROM ICD10
        WHERE (LENGTH(ICD10_NO) = 7 AND substr(ICD10_NO, 7, 1) IN ('A', 'B', 'C')
               AND ICD10_CNAME NOT LIKE '%初期照護')
           OR (LENGTH(ICD10_NO) = 7
               AND substr(ICD10_NO, 7, 1) IN ('D', 'E', 'F', 'G', 'H', 'J', 'K', 'M', 'N', 'P', 'Q', 'R')
               AND ICD10_CNAME NOT LIKE '%後續照護')
           OR (LENGTH(ICD10_NO) = 7 AND substr(ICD10_NO, 7, 1) = 'S'
               AND ICD10_CNAME NOT LIKE '%後遺症')
           OR ((ICD10_CNAME LIKE '%初期照護' OR ICD10_CNAME LIKE '%後續照護')
               AND (LENGTH(ICD10_NO) <> 7 OR substr(ICD10_NO, 7, 1) GLOB '[0-9]')))";
    // An ICD-9 code longer than three characters needs its dot fourth and no dot after it:
    // '250.01' passes, while '25001' and '250.0.1' fail. Duplicates are reported in the same list.
    QTest::newRow("ICD-9 codes unique and dotted after the third character") << R"(
        SELECT ICD9_NO FROM ICD9
        WHERE LENGTH(ICD9_NO) > 3 AND (substr(ICD9_NO, 4, 1) <> '.' OR substr(ICD9_NO, 5) LIKE '%.%')
        UNION ALL SELECT ICD9_NO FROM ICD9 GROUP BY ICD9_NO HAVING COUNT(*) > 1)";
    // The ICD10 table holds codes without dots, so a mapped code is looked up with its dots
    // removed: 'M54.50' must match 'M5450'. A dotted mapped code must also keep its single dot in
    // fourth place.
    QTest::newRow("mapping joins known codes") << R"(
        SELECT c.ICD9_NO || ' -> ' || c.ICD10_NO FROM CM c
        WHERE NOT EXISTS (SELECT 1 FROM ICD9 WHERE ICD9_NO = c.ICD9_NO)
           OR NOT EXISTS (SELECT 1 FROM ICD10 WHERE ICD10_NO = REPLACE(c.ICD10_NO, '.', ''))
           OR (c.ICD10_NO LIKE '%.%'
               AND (substr(c.ICD10_NO, 4, 1) <> '.' OR substr(c.ICD10_NO, 5) LIKE '%.%')))";
}

void TestSampleData::followsTheCodeListRules()
{
    QFETCH(QString, sql);
    const QStringList rows = offenders(sql);
    // The failure message joins up to ten offenders with commas.
    QVERIFY2(rows.isEmpty(), qPrintable(rows.join(u", ")));
}

void TestSampleData::everyChapterHasCategories_data()
{
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    // Each range is seven characters long, split at the dash: 'A00-B99' gives low 'A00' and high
    // 'B99'. 'O9A' sorts after 'O99' because 'A' follows '9' in string order.
    const char *chapters[] = {"A00-B99", "C00-D49", "D50-D89", "E00-E90", "F00-F99", "G00-G99",
                              "H00-H59", "H60-H95", "I00-I99", "J00-J99", "K00-K93", "L00-L99",
                              "M00-M99", "N00-N99", "O00-O9A", "P00-P96", "Q00-Q99", "R00-R99",
                              "S00-T88", "V00-Y99", "Z00-Z99", "U00-U99"};
    for (const char *range : chapters) {
        const QString text = QString::fromLatin1(range);
        QTest::newRow(range) << text.left(3) << text.mid(4);
    }
    // Every block of these chapters reaches the database.
    const char *blocks[] = {"A00-A09", "D50-D53", "D55-D59", "D60-D64", "D65-D69", "D70-D77",
                            "D78-D78", "D80-D89", "H60-H62", "H65-H75", "H80-H83", "H90-H95",
                            "O00-O08", "O09-O09", "O10-O16", "O20-O29", "O30-O48", "O60-O77",
                            "O80-O82", "O85-O92", "O94-O9A"};
    // Block rows go through the same split as the chapter rows, with their own tags.
    for (const char *range : blocks) {
        const QString text = QString::fromLatin1(range);
        QTest::newRow(range) << text.left(3) << text.mid(4);
    }
}

void TestSampleData::everyChapterHasCategories()
{
    QFETCH(QString, low);
    QFETCH(QString, high);
    // The comparison is on strings and inclusive, and the length filter keeps it to categories.
    // 'S00-T88' therefore passes on a single S or T category.
    QVERIFY(countRows("SELECT COUNT(*) FROM ICD10 WHERE ICD10_NO >= ? AND ICD10_NO <= ? AND LENGTH(ICD10_NO) = 3",
                      {low, high})
            > 0);
}

void TestSampleData::coversWhatTheWindowsAskFor_data()
{
    // Each row gives a counting query and the least value it must reach.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("atLeast");
    // The length filter keeps subdivisions out, so ten means every category from A00 to A09 is
    // present.
    QTest::newRow("whole A00-A09 block") << R"(
        SELECT COUNT(*) FROM ICD10 WHERE LENGTH(ICD10_NO) = 3 AND ICD10_NO BETWEEN 'A00' AND 'A09')"
                                         << 10;
    // Counts distinct first letters, so both an X and a Y category must fall inside the range.
    QTest::newRow("X92-Y08 crosses letters") << R"(
        SELECT COUNT(DISTINCT substr(ICD10_NO, 1, 1)) FROM ICD10
        WHERE ICD10_NO >= 'X92' AND ICD10_NO <= 'Y08' AND LENGTH(ICD10_NO) = 3)" << 2;
    // Both must be present and flagged 'N', so each has subdivisions.
    QTest::newRow("O9A after O99") << R"(
        SELECT COUNT(*) FROM ICD10 WHERE ICD10_NO IN ('O99', 'O9A') AND ICD10_FLAG = 'N')" << 2;
    // Counts 'N' codes with no child exactly one character longer. Under the every-level rule,
    // such a gap comes only from a skipped placeholder, as with S0300 above S0300XA.
    QTest::newRow("subdivisions two characters longer") << R"(
        SELECT COUNT(*) FROM ICD10 a WHERE a.ICD10_FLAG = 'N' AND NOT EXISTS (
          SELECT 1 FROM ICD10 b WHERE LENGTH(b.ICD10_NO) = LENGTH(a.ICD10_NO) + 1
            AND b.ICD10_NO LIKE a.ICD10_NO || '%'))" << 1;
    // Allows no child one or two characters longer, so some parent's nearest child must be three
    // longer, which takes two skipped placeholder levels.
    QTest::newRow("subdivisions three characters longer") << R"(
        SELECT COUNT(*) FROM ICD10 a WHERE a.ICD10_FLAG = 'N' AND NOT EXISTS (
          SELECT 1 FROM ICD10 b WHERE LENGTH(b.ICD10_NO) IN (LENGTH(a.ICD10_NO) + 1, LENGTH(a.ICD10_NO) + 2)
            AND b.ICD10_NO LIKE a.ICD10_NO || '%'))" << 1;
    // 'N51ZZZZZ' as an upper bound takes in every subdivision of N51, since 'Z' sorts after the
    // digits and letters that follow N51.
    QTest::newRow("male-only codes") << R"(
        SELECT COUNT(*) FROM ICD10 WHERE (ICD10_NO >= 'N40' AND ICD10_NO <= 'N51ZZZZZ')
           OR ICD10_NO LIKE 'C61%' OR ICD10_NO LIKE 'Z125%')" << 3;
    QTest::newRow("female-only codes") << R"(
        SELECT COUNT(*) FROM ICD10 WHERE (ICD10_NO >= 'N70' AND ICD10_NO <= 'N98ZZZZZ')
           OR (ICD10_NO >= 'O00' AND ICD10_NO <= 'O99ZZZZZ'))" << 3;
    // The non-dominant pattern contains the dominant one as a substring, so the NOT LIKE keeps
    // non-dominant names out of this count.
    QTest::newRow("left dominant") << R"(
        SELECT COUNT(*) FROM ICD10 WHERE ICD10_CNAME LIKE '%左%'
          AND ICD10_CNAME LIKE '%優勢側%' AND ICD10_CNAME NOT LIKE '%非優勢側%')" << 1;
    QTest::newRow("right dominant") << R"(
        SELECT COUNT(*) FROM ICD10 WHERE ICD10_CNAME LIKE '%右%'
          AND ICD10_CNAME LIKE '%優勢側%' AND ICD10_CNAME NOT LIKE '%非優勢側%')" << 1;
    QTest::newRow("left non-dominant") << R"(
        SELECT COUNT(*) FROM ICD10 WHERE ICD10_CNAME LIKE '%左%' AND ICD10_CNAME LIKE '%非優勢側%')"
                                       << 1;
    QTest::newRow("right non-dominant") << R"(
        SELECT COUNT(*) FROM ICD10 WHERE ICD10_CNAME LIKE '%右%' AND ICD10_CNAME LIKE '%非優勢側%')"
                                        << 1;
    // Each subquery gives 0 or 1, so the sum counts which of the two words appear at all, not how
    // many rows carry them; 2 needs both.
    QTest::newRow("both sides, both words") << R"(
        SELECT (SELECT COUNT(*) > 0 FROM ICD10 WHERE ICD10_CNAME LIKE '%雙側%')
             + (SELECT COUNT(*) > 0 FROM ICD10 WHERE ICD10_CNAME LIKE '%兩側%'))" << 2;
    QTest::newRow("initial encounter") << R"(
        SELECT COUNT(*) FROM ICD10 WHERE ICD10_CNAME LIKE '%初期照護' AND ICD10_NO LIKE '%A')" << 1;
    QTest::newRow("subsequent encounter") << R"(
        SELECT COUNT(*) FROM ICD10 WHERE ICD10_CNAME LIKE '%後續照護' AND ICD10_NO LIKE '%D')" << 1;
    QTest::newRow("sequela") << R"(
        SELECT COUNT(*) FROM ICD10 WHERE ICD10_CNAME LIKE '%後遺症' AND ICD10_NO LIKE '%S')" << 1;
    // Dots are removed before measuring, so a dotted seven-character mapped code counts here.
    QTest::newRow("ICD-9 mapped to a seventh-character letter") << R"(
        SELECT COUNT(*) FROM CM WHERE LENGTH(REPLACE(ICD10_NO, '.', '')) = 7
          AND ICD10_NO GLOB '*[A-Z]')" << 1;
    QTest::newRow("ICD-9 mapped to a seventh-character digit") << R"(
        SELECT COUNT(*) FROM CM WHERE LENGTH(ICD10_NO) = 7 AND ICD10_NO GLOB '*[0-9]')" << 1;
    // Three characters, then a dot, as in 'M54.50'.
    QTest::newRow("ICD-9 mapped to a dotted code") << R"(
        SELECT COUNT(*) FROM CM WHERE ICD10_NO LIKE '___.%')" << 1;
    // Needs an ICD-9 code that has no mapping row at all.
    QTest::newRow("ICD-9 code without mapping") << R"(
        SELECT COUNT(*) FROM ICD9 WHERE ICD9_NO NOT IN (SELECT ICD9_NO FROM CM))" << 1;
    QTest::newRow("ICD-9 E code") << R"(
        SELECT COUNT(*) FROM CM WHERE ICD9_NO LIKE 'E__.%')" << 1;
    QTest::newRow("sample edition") << R"(
        SELECT COUNT(*) FROM SOURCES WHERE KIND = 'ICD10' AND NAME = 'sample.sql' AND EDITION = '範例資料')"
                                    << 1;
}

void TestSampleData::coversWhatTheWindowsAskFor()
{
    QFETCH(QString, sql);
    QFETCH(int, atLeast);
    const int found = countRows(sql);
    // The message gives the count found; -1 means the query failed.
    QVERIFY2(found >= atLeast, qPrintable(QStringLiteral("%1 found").arg(found)));
}

void TestSampleData::everySearchItemFindsACode()
{
    // The body parts and injury kinds of the search window, each of which
    // should find something in the sample.
    const char *words[] = {"頭", "臉", "耳", "眼", "唇", "鼻", "額", "頸", "肩", "手", "指", "腕", "肘", "前臂",
                           "上臂", "腋", "胸", "腹", "腰", "背", "臀", "軀幹", "小腿", "大腿", "膝", "足", "踝",
                           "扭傷", "挫傷", "拉傷", "表淺損傷", "鈍傷", "擦傷", "骨折", "脫臼", "燙傷", "燒傷",
                           "關節炎", "關節痛", "咬傷", "癱"};
    // Collects every word without a match, so one run names them all.
    QStringList missing;
    for (const char *word : words) {
        const QString text = QString::fromUtf8(word);
        // The word is bound as a parameter and wrapped in '%', so it matches anywhere in the name.
        // A failed query gives -1 and counts as missing.
        if (countRows("SELECT COUNT(*) FROM ICD10 WHERE ICD10_CNAME LIKE ?", {'%' + text + '%'}) <= 0)
            missing << text;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
}

// No GUI is needed: the checks only query the database.
QTEST_GUILESS_MAIN(TestSampleData)
#include "test_sampledata.moc"
