/*
 * Tests the code bar's layout and drawing. CommonAffixes cuts the characters shared at the start
 * and end of sibling names. LayOutCodeBar places a blue code run, black name runs and fuchsia
 * overlay runs inside a 280 by 30 bar. DrawCodeBar reports an empty code. The helpers work out
 * expected widths and positions from the same face and point sizes that the layout is checked
 * against, so the expected values follow the font's own metrics rather than fixed pixels. Names
 * are built from repeated ideographs, so how far a name reaches can be stepped one character at a
 * time.
 */
#include "chapters/codebar.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"

#include <QFontMetricsF>
#include <QTest>

namespace {

// Every layout test uses this bar. Its width is the space the code and name must share when sizes
// and wraps are tested.
const QSize barSize(280, 30);
// This code is drawn before every name. nameLeft measures it at 10 points, the same size the blue
// run is asserted to have.
const QString code = QStringLiteral("A000");

QFont testFace()
{
    return QFont(QStringLiteral("AR PL UMing TW"));
}

// Returns the fractional advance, in pixels, of text in the test face at the given point size.
// Tests use it to predict where runs start and what still fits.
qreal widthAt(int points, const QString &text)
{
    return QFontMetricsF(FontAtPoints(testFace(), points)).horizontalAdvance(text);
}

// Where the name starts: after the code and one space at 10 points.
qreal nameLeft()
{
    // The leading 2 is the left margin the tests expect before the code. The name starts after the
    // code plus one space, both measured at the code's 10 points.
    return 2 + widthAt(10, code + QLatin1Char(' '));
}

// The longest run of ideographs that still fits in available at points.
QString longestFitting(int points, qreal available)
{
    // Grows the name one 中 at a time and stops before the first addition that would pass
    // available. So the result fits, and one more character would not. If even one character
    // overflows, the result is empty.
    QString name;
    while (nameLeft() + widthAt(points, name + QStringLiteral("中")) <= available)
        name += QStringLiteral("中");
    return name;
}

// Filters the layout's runs by exact colour and keeps their order. The tests use it to separate
// the code (blue), the name (black) and the overlay (fuchsia).
QList<TextRun> runsIn(const CodeBarLayout &layout, const QColor &colour)
{
    QList<TextRun> runs;
    for (const TextRun &run : layout.runs)
        if (run.colour == colour)
            runs << run;
    return runs;
}

} // namespace

class TestCodeBar final : public QObject {
    Q_OBJECT
private slots:
    void commonAffixes_data();
    void commonAffixes();
    void nameSizeAndLines_data();
    void nameSizeAndLines();
    void asteriskTakesTenPixels();
    void oneLineOverlay_data();
    void oneLineOverlay();
    void twoLineOverlay_data();
    void twoLineOverlay();
    void emptyCodeIsReportedAndDrawn();
};

// The names column is compared again after the call. CommonAffixes rewrites the list in place,
// leaving each name's middle, so the middles column is what the list must hold afterwards.
void TestCodeBar::commonAffixes_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<int>("suffix");
    QTest::addColumn<QStringList>("middles");

    QTest::newRow("one name") << QStringList{"ABXCD"} << 0 << 0 << QStringList{"ABXCD"};
    QTest::newRow("no names") << QStringList{} << 0 << 0 << QStringList{};
    QTest::newRow("middle differs") << QStringList{"ABXCD", "ABYCD"} << 2 << 2 << QStringList{"X", "Y"};
    QTest::newRow("one is the other's start") << QStringList{"AB", "ABC"} << 2 << 0 << QStringList{"", "C"};
    // Counts may overlap on the shortest name. AB and ABAB share both a two-character start and a
    // two-character end, so prefix 2 and suffix 2 cover all of AB, and both middles come out
    // empty.
    QTest::newRow("runs overlap") << QStringList{"AB", "ABAB"} << 2 << 2 << QStringList{"", ""};
    QTest::newRow("all equal") << QStringList{"ABC", "ABC", "ABC"} << 3 << 3 << QStringList{"", "", ""};
    QTest::newRow("nothing shared") << QStringList{"XA", "YB"} << 0 << 0 << QStringList{"XA", "YB"};
    // The prefix is AB, shared by all three names. The suffix is only D, because the character
    // before D is X in the middle name. That leaves C, X and C.
    QTest::newRow("three, the middle one differs last")
        << QStringList{"ABCD", "ABXD", "ABCD"} << 2 << 1 << QStringList{"C", "X", "C"};
    // The shared end 側股骨頸骨折 is six characters, so the suffix is 6. The first characters already
    // differ, so the prefix is 0.
    QTest::newRow("Chinese characters count one each")
        << QStringList{"左側股骨頸骨折", "右側股骨頸骨折", "未特定側股骨頸骨折"} << 0 << 6
        << QStringList{"左", "右", "未特定"};
    // 霍亂弧菌 gives a prefix of 4 and 型所致之霍亂 gives a suffix of 6, leaving 01 against O139.
    QTest::newRow("Chinese, shared start and end")
        << QStringList{"霍亂弧菌01型所致之霍亂", "霍亂弧菌O139型所致之霍亂"} << 4 << 6
        << QStringList{"01", "O139"};
    // 𠀋 takes two UTF-16 units but counts as a prefix of 1, so the counts are in whole characters.
    QTest::newRow("character beyond the basic plane")
        << QStringList{"𠀋甲乙", "𠀋丙乙"} << 1 << 1 << QStringList{"甲", "丙"};
}

void TestCodeBar::commonAffixes()
{
    QFETCH(QStringList, names);
    QFETCH(int, prefix);
    QFETCH(int, suffix);
    QFETCH(QStringList, middles);
    // names is passed by reference. The last compare checks what CommonAffixes left in it.
    const AffixCounts counts = CommonAffixes(names);
    QCOMPARE(counts.prefix, prefix);
    QCOMPARE(counts.suffix, suffix);
    QCOMPARE(names, middles);
}

void TestCodeBar::nameSizeAndLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("lines");

    const qreal available = barSize.width();
    QTest::newRow("short name at 12") << QStringLiteral("霍亂") << 12 << 1;
    QTest::newRow("just fits at 12") << longestFitting(12, available) << 12 << 1;
    const QString at10 = longestFitting(10, available);
    // Guards the row: the name built to fit at 10 points must overflow at 11. Otherwise the
    // expected 10 would not be the largest size that fits below 12.
    QVERIFY(nameLeft() + widthAt(11, at10) > available);
    QTest::newRow("needs 10") << at10 << 10 << 1;
    QTest::newRow("just fits at 9") << longestFitting(9, available) << 9 << 1;
    // This name is one character longer than fits at 9 points. 9 is the smallest size these rows
    // expect, so the name breaks onto a second line instead of shrinking further.
    QTest::newRow("wraps") << longestFitting(9, available) + QStringLiteral("中") << 9 << 2;
}

void TestCodeBar::nameSizeAndLines()
{
    QFETCH(QString, name);
    QFETCH(int, points);
    QFETCH(int, lines);
    // With an empty flag and highlight, and zero counts, the layout draws a plain name with no
    // overlay.
    const CodeBarLayout layout = LayOutCodeBar(barSize, testFace(), code, name, QString(), QString(), 0, 0);
    QCOMPARE(layout.namePoints, points);
    QCOMPARE(layout.nameLines, lines);

    const QList<TextRun> black = runsIn(layout, Qt::black);
    QCOMPARE(black.size(), lines);
    const qreal height = QFontMetrics(FontAtPoints(testFace(), points)).height();
    if (lines == 1) {
        QCOMPARE(black[0].text, name);
        // A one-line name is centred by integer division. For example, a line height of 17 in the
        // 30-pixel bar gives int(13) / 2 = 6.
        QCOMPARE(black[0].position, QPointF(nameLeft(), int(barSize.height() - height) / 2));
    } else {
        // Line 1 takes what fits, line 2 the rest, one line height lower.
        QCOMPARE(black[0].text + black[1].text, name);
        QVERIFY(nameLeft() + widthAt(9, black[0].text) <= barSize.width());
        QVERIFY(nameLeft() + widthAt(9, black[0].text + black[1].text.left(1)) > barSize.width());
        // Two-line names start at y 1 and stack by one full line height.
        QCOMPARE(black[0].position.y(), 1.0);
        QCOMPARE(black[1].position.y(), 1.0 + height);
    }
    const QList<TextRun> blue = runsIn(layout, CodeBlue);
    // The code stays one run at 10 points, whatever size the name is given.
    QCOMPARE(blue.size(), 1);
    QCOMPARE(blue[0].text, code);
    QCOMPARE(blue[0].points, 10);
}

// Builds a name that fits at 12 points only if the last 10 pixels stay free. A flag of Y must then
// force a smaller size, and at 9 points it must push the longest fitting name onto two lines.
void TestCodeBar::asteriskTakesTenPixels()
{
    const QString name = longestFitting(12, barSize.width());
    // Guard: the name's right end lies inside the last 10 pixels, so reserving them changes the
    // outcome.
    QVERIFY(nameLeft() + widthAt(12, name) > barSize.width() - 10);
    const CodeBarLayout plain = LayOutCodeBar(barSize, testFace(), code, name, QStringLiteral("N"), QString(), 0, 0);
    const CodeBarLayout marked = LayOutCodeBar(barSize, testFace(), code, name, QStringLiteral("Y"), QString(), 0, 0);
    QCOMPARE(plain.namePoints, 12);
    QVERIFY(marked.namePoints < 12);
    const QString wraps = longestFitting(9, barSize.width());
    QCOMPARE(LayOutCodeBar(barSize, testFace(), code, wraps, QStringLiteral("N"), QString(), 0, 0).nameLines, 1);
    QCOMPARE(LayOutCodeBar(barSize, testFace(), code, wraps, QStringLiteral("Y"), QString(), 0, 0).nameLines, 2);
}

void TestCodeBar::oneLineOverlay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("before");

    QTest::newRow("middle of the name") << QStringLiteral("左側股骨骨折") << QStringLiteral("左側") << QString();
    // 股骨 comes before 左 in the name, so the overlay must start that far right of the name's x.
    QTest::newRow("after a shared start") << QStringLiteral("股骨左側骨折") << QStringLiteral("左")
                                          << QStringLiteral("股骨");
    // 骨 occurs at index 0 and index 2. The overlay goes on the first one, so nothing comes before
    // it.
    QTest::newRow("first occurrence when it occurs twice")
        << QStringLiteral("骨折骨") << QStringLiteral("骨") << QString();
}

void TestCodeBar::oneLineOverlay()
{
    QFETCH(QString, name);
    QFETCH(QString, middle);
    QFETCH(QString, before);
    // With both counts 0, the overlay is placed by where middle occurs in the name, as the rows
    // above show.
    const CodeBarLayout layout = LayOutCodeBar(barSize, testFace(), code, name, QString(), middle, 0, 0);
    QCOMPARE(layout.nameLines, 1);
    const QList<TextRun> black = runsIn(layout, Qt::black);
    const QList<TextRun> fuchsia = runsIn(layout, HighlightFuchsia);
    QCOMPARE(fuchsia.size(), 1);
    QCOMPARE(fuchsia[0].text, middle);
    QCOMPARE(fuchsia[0].points, layout.namePoints);
    QCOMPARE(fuchsia[0].position.y(), black[0].position.y());
    // The overlay is drawn at the name's point size and baseline. It starts at the name's x plus
    // the width of the text before it.
    QCOMPARE(fuchsia[0].position.x(), black[0].position.x() + widthAt(layout.namePoints, before));
}

void TestCodeBar::twoLineOverlay_data()
{
    QTest::addColumn<int>("prefix");
    QTest::addColumn<int>("suffix");
    QTest::addColumn<QString>("onLine1");
    QTest::addColumn<QString>("onLine2");
    QTest::addColumn<int>("line2Offset"); // prefix characters on line 2 before the overlay

    // A name of 30 characters, line 1 holding the first `split` of them.
    const int split = int(longestFitting(9, barSize.width()).size());
    // The bounds keep every row's prefix, middle and suffix lengths positive and inside the 30
    // characters.
    QVERIFY(split > 6 && split < 28);
    QTest::newRow("line 1 holds only the prefix")
        << split + 2 << 1 << QString() << QStringLiteral("乙").repeated(30 - split - 3) << 2;
    QTest::newRow("middle on both lines")
        << split - 2 << 1 << QStringLiteral("乙乙") << QStringLiteral("乙").repeated(30 - split - 1) << 0;
    QTest::newRow("middle on line 1 only") << 1 << 30 - split + 1 << QStringLiteral("乙").repeated(split - 2)
                                           << QString() << 0;
    // 20 + 20 passes 30, so the middle length is negative and no overlay is expected on either
    // line.
    QTest::newRow("overlapping counts: no middle") << 20 << 20 << QString() << QString() << 0;
}

void TestCodeBar::twoLineOverlay()
{
    QFETCH(int, prefix);
    QFETCH(int, suffix);
    QFETCH(QString, onLine1);
    QFETCH(QString, onLine2);
    QFETCH(int, line2Offset);
    // Prefix characters are 甲, middle ones 乙, suffix ones 丙: the overlay's
    // text shows which characters it covers.
    const int middleLength = 30 - prefix - suffix;
    // When the counts overlap, the name is 30 甲, so it is still long enough to wrap.
    const QString sized = middleLength < 0 ? QStringLiteral("甲").repeated(30)
                                           : QStringLiteral("甲").repeated(prefix)
                                                 + QStringLiteral("乙").repeated(middleLength)
                                                 + QStringLiteral("丙").repeated(suffix);
    const CodeBarLayout layout = LayOutCodeBar(barSize, testFace(), code, sized, QString(), QStringLiteral("乙"),
                                               prefix, suffix);
    QCOMPARE(layout.nameLines, 2);
    const QList<TextRun> black = runsIn(layout, Qt::black);
    const QList<TextRun> fuchsia = runsIn(layout, HighlightFuchsia);
    QList<TextRun> line1, line2;
    for (const TextRun &run : fuchsia)
        (run.position.y() == black[0].position.y() ? line1 : line2) << run;
    QCOMPARE(line1.isEmpty() ? QString() : line1[0].text, onLine1);
    QCOMPARE(line2.isEmpty() ? QString() : line2[0].text, onLine2);
    if (!line1.isEmpty())
        QCOMPARE(line1[0].position.x(), nameLeft() + widthAt(9, sized.left(prefix)));
    if (!line2.isEmpty()) {
        QCOMPARE(line2[0].position.y(), black[1].position.y());
        QCOMPARE(line2[0].position.x(), nameLeft() + widthAt(9, black[1].text.left(line2Offset)));
    }
}

void TestCodeBar::emptyCodeIsReportedAndDrawn()
{
    CapturedMessages captured;
    QPixmap bar(barSize);
    bar.fill(Qt::white);
    // Taken before drawing, so the last compare proves DrawCodeBar still painted something with
    // the code empty.
    const QImage before = bar.toImage();
    DrawCodeBar(TestMessages(), bar, QString(), QStringLiteral("霍亂"), QString());
    QCOMPARE(captured.messages, QStringList{QStringLiteral("no id!")});
    QVERIFY(bar.toImage() != before);
}

QTEST_MAIN(TestCodeBar)
#include "test_codebar.moc"
