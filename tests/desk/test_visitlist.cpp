/*
 * Checks the visit list model and the texts built from its codes, without a GUI. VisitList keeps
 * each code once up to MaxCodes, answers add with Added, AlreadyThere or Full, and marks the first
 * row as the main code; moves and removals with bad indices change nothing. VisitCopyText and
 * VisitHandOffText turn a list of CodeFacts into clipboard and hand-off text,
 * NonSpecificHandOffNotice names a code a claim cannot use, and NonSpecificCodeColour must give a
 * pure grey readable on each background in the table.
 */
#include "desk/visitcopy.h"
#include "desk/visitlist.h"
#include "gui/handoffnotice.h"
#include "gui/nonleafcode.h"

#include <QSignalSpy>
#include <QTest>

// The visit list, its texts for the clipboard and the consultation program,
// the notice of a code a claim cannot use, and the grey of such codes.
class TestVisitList final : public QObject {
    Q_OBJECT
private slots:
    void addsOnceUpToTheLimit();
    void movesAndRemovesKeepTheMainCodeFirst();
    void copyTexts_data();
    void copyTexts();
    void handOffTextNamesEveryCodeInOrder();
    void nonSpecificNotice_data();
    void nonSpecificNotice();
    void categoryGreyIsReadable_data();
    void categoryGreyIsReadable();
};

namespace {

// Builds a CodeFacts with an empty name and most-specific set unless told otherwise; most tests
// only need the code text.
CodeFacts code(const QString &text, const QString &name = {}, bool mostSpecific = true)
{
    return CodeFacts{text, name, mostSpecific};
}

// Reads the codes back in row order, so one comparison shows the list's order after moves and
// removals.
QStringList codesOf(const VisitList &visit)
{
    QStringList codes;
    for (const CodeFacts &c : visit.codes())
        codes << c.code;
    return codes;
}

} // namespace

void TestVisitList::addsOnceUpToTheLimit()
{
    VisitList visit;
    QCOMPARE(visit.add(code("S93402A")), VisitList::Added::Added);
    // Adding a code already present stores nothing and says so; the row count stays 1.
    QCOMPARE(visit.add(code("S93402A")), VisitList::Added::AlreadyThere);
    QCOMPARE(visit.rowCount(), 1);
    // Starting at 1 fills the rest: the code already in place plus MaxCodes - 1 new ones, M541
    // onward, reaches the limit exactly.
    for (int n = 1; n < VisitList::MaxCodes; ++n)
        QCOMPARE(visit.add(code(QStringLiteral("M54%1").arg(n))), VisitList::Added::Added);
    // Once MaxCodes rows exist a new code is refused as Full and not stored.
    QCOMPARE(visit.add(code("G4700")), VisitList::Added::Full);
    QCOMPARE(visit.rowCount(), VisitList::MaxCodes);
    QVERIFY(!visit.contains("G4700"));
    // A full list still says a code is already there rather than full.
    QCOMPARE(visit.add(code("S93402A")), VisitList::Added::AlreadyThere);
    // clear() empties the list, so the limit no longer stands in the way.
    visit.clear();
    QVERIFY(visit.isEmpty());
    QCOMPARE(visit.add(code("G4700")), VisitList::Added::Added);
}

void TestVisitList::movesAndRemovesKeepTheMainCodeFirst()
{
    VisitList visit;
    for (const char *c : {"A", "B", "C"})
        visit.add(code(QLatin1String(c) + QStringLiteral("000"), QStringLiteral("名")));
    // Row 0's text starts with the main-code mark, then the code dotted after three characters
    // (A000 shown as A00.0), then its name.
    QVERIFY(visit.data(visit.index(0), Qt::DisplayRole).toString().startsWith(QStringLiteral("主　A00.0 名")));

    // Moving the last row to the front makes C000 the main code; the others shift down and lose
    // the mark, shown as two full-width spaces instead.
    QVERIFY(visit.move(2, 0));
    QCOMPARE(codesOf(visit), (QStringList{"C000", "A000", "B000"}));
    QVERIFY(visit.data(visit.index(0), Qt::DisplayRole).toString().startsWith(QStringLiteral("主　C00.0")));
    QVERIFY(visit.data(visit.index(1), Qt::DisplayRole).toString().startsWith(QStringLiteral("　　A00.0")));
    QVERIFY(visit.move(0, 1));
    QCOMPARE(codesOf(visit), (QStringList{"A000", "C000", "B000"}));
    // An index below 0 or at rowCount or beyond, on either side, is refused and the order stays as
    // it was.
    for (const auto &[from, to] : {std::pair{-1, 0}, {0, 3}, {3, 0}, {0, -1}})
        QVERIFY(!visit.move(from, to));
    QCOMPARE(codesOf(visit), (QStringList{"A000", "C000", "B000"}));

    // The spy starts only now, so the earlier moves are not counted.
    QSignalSpy changed(&visit, &QAbstractItemModel::dataChanged);
    // Removing the main code leaves C000 first.
    visit.remove(0);
    QCOMPARE(codesOf(visit), (QStringList{"C000", "B000"}));
    QCOMPARE(changed.size(), 1); // the new main code is drawn as such
    // Out-of-range removals, above and below, are ignored.
    visit.remove(5);
    visit.remove(-1);
    QCOMPARE(visit.rowCount(), 2);
}

void TestVisitList::copyTexts_data()
{
    // The form is stored as int and cast back to VisitCopyForm in copyTexts.
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("text");
    QTest::newRow("one per line") << int(VisitCopyForm::OnePerLine) << "S93402A\nM5450\nG4700";
    QTest::newRow("comma-separated") << int(VisitCopyForm::CommaSeparated) << "S93402A,M5450,G4700";
    // CodeAndName puts one space between code and name and one code per line.
    QTest::newRow("code and name") << int(VisitCopyForm::CodeAndName)
                                   << "S93402A 左側踝部扭傷\nM5450 下背痛，未明示\nG4700 失眠症";
}

void TestVisitList::copyTexts()
{
    QFETCH(int, form);
    QFETCH(QString, text);
    const QList<CodeFacts> codes{code("S93402A", "左側踝部扭傷"), code("M5450", "下背痛，未明示"),
                                 code("G4700", "失眠症")};
    QCOMPARE(VisitCopyText(codes, VisitCopyForm(form)), text);
    // An empty list gives an empty string in every form, not a lone separator.
    QCOMPARE(VisitCopyText({}, VisitCopyForm(form)), QString());
}

void TestVisitList::handOffTextNamesEveryCodeInOrder()
{
    // Each code becomes one "|ICD10|" line in list order; lines are joined by newlines, so a
    // single code gives one line with no newline.
    QCOMPARE(VisitHandOffText({code("S93402A"), code("M5450"), code("G4700")}),
             QStringLiteral("|ICD10|S93402A\n|ICD10|M5450\n|ICD10|G4700"));
    QCOMPARE(VisitHandOffText({code("A000")}), QStringLiteral("|ICD10|A000"));
}

void TestVisitList::nonSpecificNotice_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("notice");
    // The dot goes after the third character when there are more; a three-character code stays as
    // it is, and a code that already has a dot gets no second one.
    QTest::newRow("dot after three") << "S9340" << "S93.40 不是最細碼，不可用於申報";
    QTest::newRow("three characters") << "M54" << "M54 不是最細碼，不可用於申報";
    QTest::newRow("already dotted") << "S93.401" << "S93.401 不是最細碼，不可用於申報";
}

void TestVisitList::nonSpecificNotice()
{
    QFETCH(QString, code);
    QFETCH(QString, notice);
    QCOMPARE(NonSpecificHandOffNotice(code), notice);
}

void TestVisitList::categoryGreyIsReadable_data()
{
    QTest::addColumn<QColor>("background");
    // Light, dark and mid backgrounds, including two selection blues, cover both sides where a
    // grey must stand out.
    QTest::newRow("white grid") << QColor(Qt::white);
    QTest::newRow("light yellow tree") << QColor(255, 255, 192);
    QTest::newRow("pale yellow bar") << QColor(255, 255, 204);
    QTest::newRow("navy selection") << QColor(0, 0, 128);
    QTest::newRow("blue system selection") << QColor(48, 140, 198);
    QTest::newRow("mid grey") << QColor(128, 128, 128);
    QTest::newRow("button face") << QColor(239, 239, 239);
    QTest::newRow("black") << QColor(Qt::black);
}

void TestVisitList::categoryGreyIsReadable()
{
    QFETCH(QColor, background);
    const QColor grey = NonSpecificCodeColour(background);
    // On failure the message prints both colours and the ratio; ReadableContrast is the least
    // ratio allowed.
    QVERIFY2(ContrastRatio(grey, background) >= ReadableContrast,
             qPrintable(QStringLiteral("%1 on %2: %3")
                            .arg(grey.name(), background.name())
                            .arg(ContrastRatio(grey, background))));
    // Equal red, green and blue keep the colour a true grey on every background.
    QCOMPARE(grey.red(), grey.green());
    QCOMPARE(grey.green(), grey.blue());
}

QTEST_GUILESS_MAIN(TestVisitList)
#include "test_visitlist.moc"
