/*
 * Tests the built-in chapter outline and the functions that read it. ChapterOutline gives the
 * outline as lines, each indented one space per depth from 0 to 3, then a seven-character range
 * such as A00-B99, a colon and a title. ChapterList takes the top-level chapters and
 * OutlineChildren the direct children of one range, both as OutlineNode range and title pairs.
 * Titles are cut to fit in 100 bytes without splitting a character, and child titles are trimmed.
 */
#include "outline/chapteroutline.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestChapterOutline final : public QObject {
    Q_OBJECT
private slots:
    void holdsTheOutlineLines();
    void listsTheChapters();
    void cutsTitlesAtHundredBytes();
    void listsDirectChildren_data();
    void listsDirectChildren();
    void trimsChildLines();
};

namespace {
// Counts the spaces before the first other character, which is a line's depth in the outline.
int LeadingSpaces(const QString &line)
{
    int count = 0;
    while (count < line.size() && line.at(count) == u' ')
        ++count;
    return count;
}

// Joins ranges with single spaces so whole lists compare as one string; an empty list gives an
// empty string.
QString Ranges(const QList<OutlineNode> &nodes)
{
    QStringList ranges;
    for (const OutlineNode &node : nodes)
        ranges << node.range;
    return ranges.join(u' ');
}
} // namespace

void TestChapterOutline::holdsTheOutlineLines()
{
    const QStringList &lines = ChapterOutline();
    QCOMPARE(lines.size(), 311);
    QList<int> perDepth(4, 0);
    QSet<QString> ranges;
    int previousDepth = 0;
    int trailingSpaces = 0;
    // Every line is checked for depth, range form, the colon after the range and a range not seen
    // before.
    for (const QString &line : lines) {
        QVERIFY(!line.isEmpty());
        const int depth = LeadingSpaces(line);
        QVERIFY2(depth <= 3, qPrintable(line));
        // Depth may grow by at most one per line, so each indented line has a parent above it.
        QVERIFY2(depth <= previousDepth + 1, qPrintable(line));
        previousDepth = depth;
        ++perDepth[depth];
        // The range starts right after the indent: " I80-I89:..." has depth 1, range I80-I89 and
        // the colon at index 8.
        const QString range = line.mid(depth, 7);
        // A letter, a digit, then a digit or letter on each side of the dash, as in V00-X58.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]\\d[\\dA-Z]-[A-Z]\\d[\\dA-Z]$")).match(range).hasMatch(),
                 qPrintable(line));
        QCOMPARE(line.at(depth + 7), u':');
        QVERIFY2(!ranges.contains(range), qPrintable(line));
        ranges.insert(range);
        if (line.endsWith(u' '))
            ++trailingSpaces;
    }
    // The 22 lines at depth 0 are the chapters listsTheChapters expects.
    QCOMPARE(perDepth, QList<int>({22, 208, 46, 35}));
    // Only one line ends in a space, the I80-I89 line below; trimsChildLines shows that space gone
    // from the child title.
    QCOMPARE(trailingSpaces, 1);
    QVERIFY(lines.contains(QStringLiteral(" I80-I89:靜脈、淋巴管、淋巴結疾病 ")));
    QVERIFY(lines.contains(QStringLiteral(" F99-F99:精神障礙 NOS")));
    QVERIFY(lines.contains(QStringLiteral(" Z68-Z68:身體質量指數（BMI）")));
    QCOMPARE(lines.first(), QStringLiteral("A00-B99:傳染病、寄生蟲"));
    QCOMPARE(lines.last(), QStringLiteral(" U80-U89:抵抗抗生素的細菌因子"));
}

void TestChapterOutline::listsTheChapters()
{
    const QList<OutlineNode> chapters = ChapterList(ChapterOutline());
    QCOMPARE(chapters.size(), 22);
    QCOMPARE(chapters.first().range, QStringLiteral("A00-B99"));
    QCOMPARE(chapters.first().title, QStringLiteral("傳染病、寄生蟲"));
    // Z00-Z99 is the 21st chapter, not the last; U00-U99 comes after it.
    QCOMPARE(chapters.at(20).range, QStringLiteral("Z00-Z99"));
    QCOMPARE(chapters.last().range, QStringLiteral("U00-U99"));
    QCOMPARE(chapters.last().title, QStringLiteral("特殊用途編碼"));

    // Lines past the 22nd chapter, empty lines and lines starting with a
    // control character are no chapters.
    QStringList lines = ChapterOutline();
    // An empty line and a tab-indented line before the chapters, and a 23rd top-level line at the
    // end, must all be skipped.
    lines.insert(1, QString());
    lines.insert(2, QStringLiteral("\tX00-X99:縮排"));
    lines.append(QStringLiteral("W00-W99:第二十三章"));
    QCOMPARE(Ranges(ChapterList(lines)), Ranges(chapters));
}

void TestChapterOutline::cutsTitlesAtHundredBytes()
{
    // 49 Chinese characters and an ASCII letter make 99 bytes; the next
    // Chinese character would make 101 and is left out whole.
    const QString title = QString(49, QChar(u'病')) + u'X' + QStringLiteral("疾病");
    const QStringList lines = {QStringLiteral("A00-B99:") + title, QStringLiteral(" A00-A99:") + title};
    // left(50) is the 49 characters and the X, the part that fits.
    QCOMPARE(ChapterList(lines).first().title, title.left(50));
    QCOMPARE(OutlineChildren(lines, QStringLiteral("A00-B99")).first().title, title.left(50));

    // At two bytes a character, as counted above, fifty fill exactly 100 bytes, so the trailing X
    // is dropped.
    const QString exact = QString(50, QChar(u'病'));
    QCOMPARE(ChapterList({QStringLiteral("A00-B99:") + exact + u'X'}).first().title, exact);
}

void TestChapterOutline::listsDirectChildren_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("ranges");

    QTest::newRow("chapter") << "A00-B99" << "A00-A99 B00-B99";
    QTest::newRow("deep sub-chapter") << "V00-X58" << "V00-V99 W00-X58";
    // Children are only the lines one level deeper; lines nested further between them are skipped.
    QTest::newRow("chapter with deeper lines between")
        << "V00-Y99" << "V00-X58 X71-X83 X92-Y08 Y21-Y33 Y35-Y38 Y62-Y84 Y90-Y99";
    QTest::newRow("twenty children")
        << "S00-T88"
        << "S00-S09 S10-S19 S20-S29 S30-S39 S40-S49 S50-S59 S60-S69 S70-S79 S80-S89 S90-S99 "
           "T07-T07 T14-T14 T15-T19 T20-T32 T33-T34 T36-T50 T51-T65 T66-T78 T79-T79 T80-T88";
    QTest::newRow("last chapter") << "U00-U99" << "U00-U49 U80-U89";
    // A range with no deeper lines has no children.
    QTest::newRow("leaf block") << "A00-A09" << "";
    // A09 is only the upper end of A00-A09; a match takes the whole range.
    QTest::newRow("high end of a range") << "A09" << "";
    QTest::newRow("database code") << "A000" << "";
    // Matching is case-sensitive.
    QTest::newRow("lower case") << "a00-b99" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("not in the outline") << "Q99-Q99X" << "";
}

void TestChapterOutline::listsDirectChildren()
{
    QFETCH(QString, code);
    QFETCH(QString, ranges);
    QCOMPARE(Ranges(OutlineChildren(ChapterOutline(), code)), ranges);
}

void TestChapterOutline::trimsChildLines()
{
    const QList<OutlineNode> infections = OutlineChildren(ChapterOutline(), QStringLiteral("A00-B99"));
    QCOMPARE(infections.first().title, QStringLiteral("傳染病"));
    QCOMPARE(infections.last().title, QStringLiteral("寄生蟲"));

    const QList<OutlineNode> circulation = OutlineChildren(ChapterOutline(), QStringLiteral("I00-I99"));
    // I80-I89 is the ninth child; its title loses the trailing space its outline line has.
    QCOMPARE(circulation.size(), 10);
    QCOMPARE(circulation.at(8).range, QStringLiteral("I80-I89"));
    QCOMPARE(circulation.at(8).title, QStringLiteral("靜脈、淋巴管、淋巴結疾病"));
}

QTEST_APPLESS_MAIN(TestChapterOutline)
#include "test_chapteroutline.moc"
