/*
 * Tests CodeEntries, which lists a code's children into a fixed pool of image buttons. Outline
 * ranges are read without the database, and other codes from a fixture database. One CodeEntries,
 * built in initTestCase, is shared by every test. So each test sets its own state by calling
 * ListChildren first, and tests that close the database reopen it from the same rows. Checks cover
 * the listed codes and their order, button positions, the bar picture chosen by the flag, reuse of
 * the pool, sibling highlights and error reporting.
 */
#include "gui/imagebutton.h"
#include "core/error.h"
#include "chapters/chapterartwork.h"
#include "outline/chapteroutline.h"
#include "chapters/codeentries.h"
#include "db/codedatabase.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"

#include <QTest>
#include <QWidget>

namespace {

QByteArray fixtureRows()
{
    // The last value in each row is the flag; Y rows get the most-specific bar. X91, Y09, O93, P00
    // and A15 sit just outside the ranges listed below, so they test both ends of each range.
    QByteArray sql = R"sql(
INSERT INTO ICD10 VALUES ('A00', '霍亂', 'Cholera', 'N');
INSERT INTO ICD10 VALUES ('A000', '血清型01霍亂弧菌所致之霍亂', '', 'Y');
INSERT INTO ICD10 VALUES ('A001', '血清型01 eltor霍亂弧菌所致之霍亂', '', 'Y');
INSERT INTO ICD10 VALUES ('A009', '霍亂', '', 'Y');
INSERT INTO ICD10 VALUES ('A01', '傷寒及副傷寒', '', 'N');
INSERT INTO ICD10 VALUES ('A0100', '傷寒', '', 'Y');
INSERT INTO ICD10 VALUES ('A0101', '傷寒腦膜炎', '', 'Y');
INSERT INTO ICD10 VALUES ('A09', '感染性腸胃炎及大腸炎', '', 'Y');
INSERT INTO ICD10 VALUES ('A15', '呼吸道結核病', '', 'N');
INSERT INTO ICD10 VALUES ('A150', '肺結核', '', 'Y');
INSERT INTO ICD10 VALUES ('C7A', '惡性類癌腫瘤', '', 'N');
INSERT INTO ICD10 VALUES ('C7A010', '十二指腸惡性類癌腫瘤', '', 'Y');
INSERT INTO ICD10 VALUES ('Z99', '依賴支持器械', '', 'N');
INSERT INTO ICD10 VALUES ('W03', '同一平面上與他人相撞跌倒', '', 'N');
INSERT INTO ICD10 VALUES ('W03XXXA', '同一平面上與他人相撞跌倒，初期照護', '', 'Y');
INSERT INTO ICD10 VALUES ('W03XXXD', '同一平面上與他人相撞跌倒，後續照護', '', 'Y');
INSERT INTO ICD10 VALUES ('X91', '攻擊', '', 'N');
INSERT INTO ICD10 VALUES ('X92', '溺水攻擊', '', 'N');
INSERT INTO ICD10 VALUES ('X99', '銳器攻擊', '', 'N');
INSERT INTO ICD10 VALUES ('Y00', '鈍器攻擊', '', 'N');
INSERT INTO ICD10 VALUES ('Y08', '其他方式攻擊', '', 'N');
INSERT INTO ICD10 VALUES ('Y09', '未特定方式攻擊', '', 'N');
INSERT INTO ICD10 VALUES ('O93', '不在範圍', '', 'N');
INSERT INTO ICD10 VALUES ('O94', '產科併發症後遺症', '', 'Y');
INSERT INTO ICD10 VALUES ('O99', '其他母體疾病', '', 'N');
INSERT INTO ICD10 VALUES ('O9A', '母體惡性腫瘤', '', 'N');
INSERT INTO ICD10 VALUES ('P00', '不在範圍', '', 'N');
INSERT INTO ICD10 VALUES ('W00', '冰雪跌倒', '', 'N');
)sql";
    // More children than the pool holds, all two characters longer.
    for (int i = 0; i < 45; ++i)
        sql += QStringLiteral("INSERT INTO ICD10 VALUES ('W00%1', '冰雪跌倒%1', '', 'Y');\n")
                   .arg(i, 2, 10, QLatin1Char('0'))
                   .toUtf8();
    // The loop above zero-pads each index to two digits, so 7 becomes W0007. That makes every
    // added child two characters longer than W00.
    return sql;
}

} // namespace

class TestCodeEntries final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void outlineChildrenNeedNoDatabase();
    void listsFromTheDatabase_data();
    void listsFromTheDatabase();
    void codesAreBoundNotSpliced();
    void placesEntriesUnderThePath();
    void backgroundFollowsTheFlag();
    void reusesThePool();
    void highlightsSiblingDifferences();
    void reportsADatabaseError();

private:
    // Owns the pool's buttons, which reusesThePool counts. Declared before m_entries, so it is
    // destroyed after it.
    QWidget m_parent;
    std::unique_ptr<CodeEntries> m_entries;
    // Kept so tests can compare corners of entry bars against the two stock pictures.
    QPixmap m_plain;
    QPixmap m_mostSpecific;
};

void TestCodeEntries::initTestCase()
{
    QVERIFY(OpenFixtureDatabase(fixtureRows()));
    m_plain = BarPicture(BarStyle::Plain, QSize(280, 30));
    m_mostSpecific = BarPicture(BarStyle::MostSpecific, QSize(280, 30));
    m_entries = std::make_unique<CodeEntries>(&m_parent, TestDatabase(), TestMessages(), ChapterOutline(), m_plain, m_mostSpecific);
}

void TestCodeEntries::outlineChildrenNeedNoDatabase()
{
    // Closing the database first proves the outline listing needs no query. The database is
    // reopened before any compare, because a failing QCOMPARE returns early and would leave it
    // closed for later tests.
    TestDatabase().close();
    const CodeEntries::Listing listing = m_entries->ListChildren(QStringLiteral("A00-B99"), 1);
    QVERIFY(OpenFixtureDatabase(fixtureRows()));
    QCOMPARE(listing.source, CodeEntries::Source::Outline);
    // Entries are numbered from 1.
    QCOMPARE(listing.count, 2);
    QCOMPARE(m_entries->entry(1).code, QStringLiteral("A00-A99"));
    QCOMPARE(m_entries->entry(1).name, QStringLiteral("傳染病"));
    QCOMPARE(m_entries->entry(2).code, QStringLiteral("B00-B99"));
    QCOMPARE(m_entries->entry(2).name, QStringLiteral("寄生蟲"));
    QCOMPARE(m_entries->entry(1).flag, QString());
}

void TestCodeEntries::listsFromTheDatabase_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("leaf block: categories of the range")
        << "A00-A09" << QStringList{"A00", "A01", "A09"};
    QTest::newRow("range across the letter change") << "X92-Y08" << QStringList{"X92", "X99", "Y00", "Y08"};
    // O9A sorts after O99, so a range ending in a letter still takes in O99.
    QTest::newRow("range ending in a letter") << "O94-O9A" << QStringList{"O94", "O99", "O9A"};
    QTest::newRow("one character longer") << "A00" << QStringList{"A000", "A001", "A009"};
    QTest::newRow("two characters longer") << "A01" << QStringList{"A0100", "A0101"};
    QTest::newRow("three characters longer") << "C7A" << QStringList{"C7A010"};
    QTest::newRow("four characters longer, over the placeholder X")
        << "W03" << QStringList{"W03XXXA", "W03XXXD"};
    QTest::newRow("no children") << "Z99" << QStringList{};
    QTest::newRow("most-specific code") << "A000" << QStringList{};
    QStringList first40;
    for (int i = 0; i < 40; ++i)
        first40 << QStringLiteral("W00%1").arg(i, 2, 10, QLatin1Char('0'));
    // W00 has 45 children, but only the first 40, in code order, are expected.
    QTest::newRow("more than the pool: the first 40") << "W00" << first40;
}

void TestCodeEntries::listsFromTheDatabase()
{
    QFETCH(QString, code);
    QFETCH(QStringList, codes);
    const CodeEntries::Listing listing = m_entries->ListChildren(code, 2);
    QCOMPARE(listing.source, CodeEntries::Source::Database);
    QCOMPARE(listing.count, codes.size());
    QCOMPARE(m_entries->shownCount(), int(codes.size()));
    QStringList listed;
    for (int n = 1; n <= listing.count; ++n)
        listed << m_entries->entry(n).code;
    QCOMPARE(listed, codes);
    // Each pool button is visible exactly when its number is within the listing's count.
    for (int n = 1; n <= CodeEntries::PoolSize; ++n)
        QCOMPARE(!m_entries->entry(n).picture->isHidden(), n <= listing.count);
}

void TestCodeEntries::codesAreBoundNotSpliced()
{
    // Wildcards and quotes in a code are plain characters.
    for (const QString code : {"A0%", "A_0", "A0'", "A00-A0'"}) {
        const CodeEntries::Listing listing = m_entries->ListChildren(code, 1);
        QCOMPARE(listing.count, 0);
    }
}

void TestCodeEntries::placesEntriesUnderThePath()
{
    m_entries->ListChildren(QStringLiteral("A00"), 3);
    // The second ListChildren argument moves the list down by 32 pixels per step. 3 puts the first
    // bar at y 96 and the next at 128; 1 puts them at 32 and 64. x stays 4.
    QCOMPARE(m_entries->entry(1).picture->geometry(), QRect(4, 96, 280, 30));
    QCOMPARE(m_entries->entry(2).picture->geometry(), QRect(4, 128, 280, 30));
    m_entries->ListChildren(QStringLiteral("A00-B99"), 1);
    QCOMPARE(m_entries->entry(1).picture->pos(), QPoint(4, 32));
    QCOMPARE(m_entries->entry(2).picture->pos(), QPoint(4, 64));
}

void TestCodeEntries::backgroundFollowsTheFlag()
{
    // The asterisk sits in the top-right corner of the most-specific bar.
    const auto corner = [](const QPixmap &bar) {
        // toImage works in device pixels, so the 12-pixel corner is scaled by the device pixel
        // ratio.
        const QImage image = bar.toImage();
        return image.copy(image.width() - int(12 * bar.devicePixelRatio()), 0, int(12 * bar.devicePixelRatio()),
                          int(12 * bar.devicePixelRatio()));
    };
    const QImage asterisk = corner(m_mostSpecific);
    const QImage plain = corner(m_plain);
    QVERIFY(asterisk != plain);

    m_entries->ListChildren(QStringLiteral("X92-Y08"), 1); // flag N
    QCOMPARE(corner(m_entries->entry(1).bar), plain);
    m_entries->ListChildren(QStringLiteral("A00"), 1); // flag Y
    QCOMPARE(corner(m_entries->entry(1).bar), asterisk);
    m_entries->ListChildren(QStringLiteral("A00-B99"), 1); // outline
    QCOMPARE(corner(m_entries->entry(1).bar), plain);
}

void TestCodeEntries::reusesThePool()
{
    // The pool is created once, in the CodeEntries constructor.
    const QList<ImageButton *> before = m_parent.findChildren<ImageButton *>();
    QCOMPARE(before.size(), CodeEntries::PoolSize);
    m_entries->ListChildren(QStringLiteral("W00"), 1);
    m_entries->ListChildren(QStringLiteral("A00"), 1);
    // After two listings, the same buttons are there in the same order, so none were created or
    // replaced. A00's three children leave the rest hidden.
    QCOMPARE(m_parent.findChildren<ImageButton *>(), before);
    QCOMPARE(m_entries->shownCount(), 3);
    for (int n = 4; n <= CodeEntries::PoolSize; ++n)
        QVERIFY(m_entries->entry(n).picture->isHidden());
}

void TestCodeEntries::highlightsSiblingDifferences()
{
    const auto hasFuchsia = [](const QPixmap &bar) {
        // Fuchsia is tested with a colour range rather than one exact value, since antialiased
        // text blends into its background.
        const QImage image = bar.toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.blue() > 200 && c.green() < 90)
                    return true;
            }
        return false;
    };
    // 霍亂 against two names that hold more: its middle is empty.
    m_entries->ListChildren(QStringLiteral("A00"), 1);
    // The three names share only the ending 霍亂 and no start, so 霍亂 itself has an empty middle and
    // gets no overlay. Entry 1 keeps a non-empty middle.
    QVERIFY(!hasFuchsia(m_entries->entry(3).bar));
    QVERIFY(hasFuchsia(m_entries->entry(1).bar));
    // A single entry is left plain.
    m_entries->ListChildren(QStringLiteral("C7A"), 1);
    // C7A has one child, so there are no siblings to compare.
    QVERIFY(!hasFuchsia(m_entries->entry(1).bar));
}

void TestCodeEntries::reportsADatabaseError()
{
    TestDatabase().close();
    QVERIFY_THROWS_EXCEPTION(icd::Error, m_entries->ListChildren(QStringLiteral("A00"), 1));
    // After the failure, no entries remain shown. The database is then reopened for later tests.
    QCOMPARE(m_entries->shownCount(), 0);
    QVERIFY(OpenFixtureDatabase(fixtureRows()));
}

QTEST_MAIN(TestCodeEntries)
#include "test_codeentries.moc"
