/*
 * Drives a TForm3 through simulated mouse clicks, key presses and help events against a small
 * ICD10 fixture loaded once in initTestCase. It checks which of the form's two trees is shown,
 * what each tree holds, which node is selected, and what is copied or handed off. The helpers in
 * the unnamed namespace read a tree back as text (Shown, AllExpanded, Find), click either at a
 * node's text or at the spot 12 pixels left of it, and grab a node's pixels to measure WCAG
 * contrast. Each test builds its own form on the stack and calls Activate first, because the
 * chapter tree is empty until the first activation. Counts such as 3 top nodes for "a0" or 40 for
 * "B10-B49" follow from the fixture rows, so changing the rows changes the expected numbers.
 */
#include "gui/imagebutton.h"
#include "core/error.h"
#include "tests/support/testsupport.h"
#include "gui/nonleafcode.h"
#include "tree/nodedelegate.h"
#include "tree/nodetreeview.h"
#include "tree/treemarkers.h"
#include "tree/tform3.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <QTreeWidgetItemIterator>

namespace {

// Each row holds a code, two names and a flag. 'Y' rows are drawn as most specific, and 'N' rows
// are drawn grey with a tip, as nonSpecificCodesAreGrey checks. The recursive part adds the 40
// categories B10 to B49, flagged 'N', and gives each one three 'Y' codes ending in 0, 1 and 2, so
// B10 gets B100, B101 and B102. A15 lies outside A00-A09, so it must not appear in that block's
// code tree.
const QByteArray Codes = R"sql(
INSERT INTO ICD10 VALUES ('A00', '霍亂', 'Cholera', 'N');
INSERT INTO ICD10 VALUES ('A000', '霍亂甲', 'Cholera a', 'Y');
INSERT INTO ICD10 VALUES ('A001', '霍亂乙', 'Cholera b', 'Y');
INSERT INTO ICD10 VALUES ('A01', '傷寒', 'Typhoid', 'N');
INSERT INTO ICD10 VALUES ('A010', '傷寒甲', 'Typhoid a', 'N');
INSERT INTO ICD10 VALUES ('A0100', '傷寒甲一', 'Typhoid a1', 'Y');
INSERT INTO ICD10 VALUES ('A09', '腸炎', 'Enteritis', 'Y');
INSERT INTO ICD10 VALUES ('A15', '肺結核', 'Tuberculosis', 'N');
WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 49)
INSERT INTO ICD10 SELECT 'B' || i, '類別' || i, '', 'N' FROM n
  UNION ALL SELECT 'B' || i || k, '代碼' || i || k, '', 'Y' FROM n, (SELECT 0 AS k UNION SELECT 1 UNION SELECT 2);
)sql";

// WCAG contrast of two colours: 1 to 21.
double Contrast(const QColor &a, const QColor &b)
{
    // Relative luminance uses the sRGB channel curve. A channel at or below 0.03928 is scaled
    // linearly and a higher one is raised to the power 2.4. The three weights sum to 1, so black
    // gives 0 and white gives 1.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offset keeps the ratio finite for black. White on black gives 1.05 / 0.05 = 21 and
    // two equal colours give 1. The order of the two arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of a node's text as the tree shows it.
QImage NodeImage(QTreeWidget *view, QTreeWidgetItem *item)
{
    // The viewport is grabbed as it paints now, so the node must already be in view. The image
    // carries the screen's device pixel ratio.
    const QImage shown = view->viewport()->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    QRect text = view->visualItemRect(item);
    // The row rectangle is cut to the width of the text plus 4 pixels, so the sample holds the
    // glyphs and the ground right behind them rather than the empty rest of the row.
    text.setWidth(QFontMetrics(view->font()).horizontalAdvance(item->text(0)) + 4);
    // Logical coordinates are multiplied by the ratio. At ratio 2, a row from (0, 20) to (60, 39)
    // is copied from (0, 40) to (120, 78) of the grabbed image.
    return shown.copy(QRect(text.topLeft() * scale, text.bottomRight() * scale));
}

// The commonest colour of an image (the ground) and the one that differs
// most from it (the ink).
std::pair<QColor, QColor> GroundAndInk(const QImage &image)
{
    // Every pixel's exact ARGB value is counted. Antialiased text gives many near colours, and
    // only exact matches share a count.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    // The colour seen most often becomes the ground. Because the test is strict, the colour the
    // hash visits first wins when two counts are equal.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    // Ink starts as the ground, with contrast 1, and is replaced only by a strictly higher
    // contrast. An image of one colour therefore returns that colour twice.
    QColor ink = QColor(ground);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (Contrast(QColor(it.key()), QColor(ground)) > Contrast(ink, QColor(ground)))
            ink = QColor(it.key());
    return {QColor(ground), ink};
}

// Asks the viewport for a tooltip 8 pixels right of and below a node's top-left corner. It returns
// the text of the tip shown, or an empty string when none appears.
QString TipAt(QTreeWidget *view, QTreeWidgetItem *item)
{
    // Any tip left over from an earlier call is hidden and waited out first, so it cannot be read
    // as this node's tip.
    QToolTip::hideText();
    QTest::qWaitFor([] { return !QToolTip::isVisible(); });
    const QPoint at = view->visualItemRect(item).topLeft() + QPoint(8, 8);
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    // sendEvent delivers the help event at once, so the tooltip's state is known when the call
    // returns.
    QApplication::sendEvent(view->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Shows and activates the form, then waits until it is the active window. The chapter tree is
// filled on this activation, and focus and key checks need an active window.
void Activate(TForm3 &form)
{
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

// Sends a left press and release at the picture's centre. This is how every image button in these
// tests is triggered.
void Release(ImageButton *picture)
{
    QTest::mouseClick(picture, Qt::LeftButton);
}

// Walks every item depth first, collapsed or not, and returns the first whose column-0 text equals
// text exactly, leading spaces included. It returns null when nothing matches.
QTreeWidgetItem *Find(QTreeWidget *view, const QString &text)
{
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    return nullptr;
}

// Clicks the middle of a node's row in viewport coordinates. The row must be in view for the click
// to reach it.
void ClickText(QTreeWidget *view, QTreeWidgetItem *item)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
}

// The click lands 12 pixels left of the row rectangle, in the indentation where the branch marker
// is drawn. The tests use it to expand or collapse a node without selecting it.
void ClickMarker(QTreeWidget *view, QTreeWidgetItem *item)
{
    const QRect box = view->visualItemRect(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(box.left() - 12, box.center().y()));
}

// Every node's text with its depth in dots, and a "+" for the expanded.
QStringList Shown(QTreeWidget *view)
{
    QStringList lines;
    // The iterator visits collapsed subtrees too, so the list has one line per node and its length
    // is the node count.
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            ++depth;
        // For example, a node two levels below a top-level item that is expanded and reads "A010
        // x" becomes "..+A010 x". A top-level item gets no dots.
        lines << QString(depth, u'.') + ((*it)->isExpanded() ? "+" : "") + (*it)->text(0);
    }
    return lines;
}

// Lists the text of each node that has children and whose expanded state differs from expanded.
// Leaves are skipped, so an empty list means every branch node matches.
QStringList AllExpanded(QTreeWidget *view, bool expanded)
{
    QStringList wrong;
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        if ((*it)->childCount() > 0 && (*it)->isExpanded() != expanded)
            wrong << (*it)->text(0);
    }
    return wrong;
}

// isHidden reads each widget's own hidden flag, so this check does not depend on whether the form
// is on screen.
bool ChapterView(const TForm3 &form)
{
    return !form.TreeView2->isHidden() && form.TreeView1->isHidden() && form.Image4->isHidden();
}

// The exact opposite of ChapterView. A form in neither state fails both checks.
bool CodeView(const TForm3 &form)
{
    return form.TreeView2->isHidden() && !form.TreeView1->isHidden() && !form.Image4->isHidden();
}

} // namespace

class TestTForm3 final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensOnTheChapterTree();
    void keepsItsTreesWhenReopened();
    void opensTheCodeTreeOfAClickedBlock();
    void markerClicksOnlyExpand();
    void expandsAndCollapsesEverything();
    void goesBackOrRebuilds();
    void refusesShortKeys();
    void handsOffOnlyTheSelectedCodeInFocus();
    void takesAnyTypedText_data();
    void takesAnyTypedText();
    void selectedNodeIsReadable_data();
    void selectedNodeIsReadable();
    void nonSpecificCodesAreGrey();
    void handOffWithoutANodeSaysSo();
    void expandingShowsTheChildren();
    void enterAndShowLeaveTheTypedCodeSelected_data();
    void enterAndShowLeaveTheTypedCodeSelected();
    void expandAllKeepsTheTopInView();
    void ctrlCCopiesTheCodeAlone();
};

void TestTForm3::initTestCase()
{
    // The fixture is loaded once for every test. If loading fails, no test function runs.
    QVERIFY(OpenFixtureDatabase(Codes));
}

void TestTForm3::opensOnTheChapterTree()
{
    TForm3 form;
    // Before the first activation, the chapter tree has no items.
    QVERIFY(form.TreeView2->topLevelItemCount() == 0);
    Activate(form);
    // Once activation has filled the tree, FirstActivation is cleared. keepsItsTreesWhenReopened
    // shows that a later show does not rebuild.
    QVERIFY(!form.FirstActivation);
    QVERIFY(ChapterView(form));
    QCOMPARE(form.TreeView2->topLevelItemCount(), 1);
    QTreeWidgetItem *root = form.TreeView2->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("ICD-10-CM"));
    // The single top-level item starts expanded and holds 22 chapters. The first chapter starts
    // collapsed.
    QVERIFY(root->isExpanded());
    QCOMPARE(root->childCount(), 22);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("A00-B99:傳染病、寄生蟲"));
    QVERIFY(!root->child(0)->isExpanded());
    // Below the root, the depth is also written as leading spaces in the text: one space for the
    // second level, and two for blocks such as "  A00-A09".
    QCOMPARE(root->child(0)->child(0)->text(0), QStringLiteral(" A00-A99:傳染病"));
    // Building the tree and expanding the root leave ExpandGuard clear.
    QVERIFY(!form.ExpandGuard);
}

void TestTForm3::keepsItsTreesWhenReopened()
{
    TForm3 form;
    Activate(form);
    // Chapter 3 is expanded by its marker and then selected by its text, so the snapshot holds
    // both kinds of state.
    QTreeWidgetItem *chapter = form.TreeView2->topLevelItem(0)->child(3);
    ClickMarker(form.TreeView2, chapter);
    ClickText(form.TreeView2, chapter);
    const QStringList before = Shown(form.TreeView2);
    // close only hides the form on the stack. Reopening must neither rebuild the tree nor drop the
    // selection.
    form.close();
    QVERIFY(form.isHidden());
    Activate(form);
    QCOMPARE(Shown(form.TreeView2), before);
    QVERIFY(form.TreeView2->topLevelItem(0)->child(3)->isSelected());
}

void TestTForm3::opensTheCodeTreeOfAClickedBlock()
{
    TForm3 form;
    Activate(form);
    QTreeWidgetItem *chapter = form.TreeView2->topLevelItem(0)->child(0);
    ClickMarker(form.TreeView2, chapter);
    ClickMarker(form.TreeView2, chapter->child(0));
    // Find compares text exactly, so the block's two leading spaces are part of the key.
    QTreeWidgetItem *block = Find(form.TreeView2, QStringLiteral("  A00-A09:腸道傳染病"));
    QVERIFY(block);
    QVERIFY(!form.ExpandGuard);
    // A click on a leaf's text opens the code view for that block.
    ClickText(form.TreeView2, block);

    // Edit1 receives only the range before the colon, with the leading spaces gone.
    QCOMPARE(form.Edit1->text(), QStringLiteral("A00-A09"));
    QVERIFY(CodeView(form));
    // Only the top node is expanded, and its text keeps one leading space. Codes hang below by
    // prefix, so A0100 sits under A010, which sits under A01. A15 lies outside A00-A09 and is left
    // out.
    QCOMPARE(Shown(form.TreeView1), QStringList({
        "+ A00-A09:腸道傳染病",
        ".A00 霍亂", "..A000 霍亂甲", "..A001 霍亂乙",
        ".A01 傷寒", "..A010 傷寒甲", "...A0100 傷寒甲一",
        ".A09 腸炎",
    }));
}

void TestTForm3::markerClicksOnlyExpand()
{
    TForm3 form;
    Activate(form);
    QTreeWidgetItem *chapter = form.TreeView2->topLevelItem(0)->child(0);
    ClickMarker(form.TreeView2, chapter);
    QVERIFY(chapter->isExpanded());
    // A text click on a chapter that has children selects it but opens nothing. The view stays on
    // the chapter tree and Edit1 stays empty.
    ClickText(form.TreeView2, chapter);
    QVERIFY(chapter->isSelected());
    ClickMarker(form.TreeView2, chapter);
    QVERIFY(!chapter->isExpanded());
    QVERIFY(ChapterView(form));
    QVERIFY(form.Edit1->text().isEmpty());

    // An expansion from the keyboard sets the guard: the next click on a
    // leaf only clears it.
    ClickMarker(form.TreeView2, chapter);
    // The marker clicks here leave ExpandGuard clear, while the Right key below sets it.
    ClickMarker(form.TreeView2, chapter->child(0));
    QTreeWidgetItem *block = chapter->child(0)->child(0);
    form.TreeView2->setCurrentItem(chapter->child(1));
    // Right on the current, collapsed node expands it through the keyboard path.
    QTest::keyClick(form.TreeView2, Qt::Key_Right);
    QVERIFY(chapter->child(1)->isExpanded());
    QVERIFY(form.ExpandGuard);
    form.TreeView2->scrollToItem(block); // the expansion scrolled its children into view
    // This first click on the leaf is consumed by the guard: it clears the guard, and the chapter
    // view stays.
    ClickText(form.TreeView2, block);
    QVERIFY(ChapterView(form));
    QVERIFY(!form.ExpandGuard);
    // With the guard clear, the same click opens the code view.
    ClickText(form.TreeView2, block);
    QVERIFY(CodeView(form));
}

void TestTForm3::expandsAndCollapsesEverything()
{
    TForm3 form;
    Activate(form);
    // Image5 expands every branch of the visible tree and Image6 collapses every one. Neither sets
    // ExpandGuard.
    Release(form.Image5);
    QVERIFY(AllExpanded(form.TreeView2, true).isEmpty());
    QVERIFY(!form.ExpandGuard);
    Release(form.Image6);
    QVERIFY(AllExpanded(form.TreeView2, false).isEmpty());
    QVERIFY(!form.ExpandGuard);

    // Lower case is accepted. The fixture has three categories under A0 (A00, A01 and A09), and
    // only the first is opened.
    form.Edit1->setText(QStringLiteral("a0"));
    form.Button1->click();
    QVERIFY(CodeView(form));
    QCOMPARE(form.TreeView1->topLevelItemCount(), 3);
    QVERIFY(form.TreeView1->topLevelItem(0)->isExpanded());
    QVERIFY(!form.TreeView1->topLevelItem(1)->isExpanded());
    // In the code view, Image5 acts only on TreeView1. The hidden chapter tree keeps its collapsed
    // state.
    Release(form.Image5);
    QVERIFY(AllExpanded(form.TreeView1, true).isEmpty());
    QVERIFY(AllExpanded(form.TreeView2, false).isEmpty());
    Release(form.Image6);
    QVERIFY(AllExpanded(form.TreeView1, false).isEmpty());
    // Collapsed deep down too: opening a node shows only its children.
    form.TreeView1->topLevelItem(1)->setExpanded(true);
    // A010 is the child checked here, and it must have stayed collapsed.
    QVERIFY(!form.TreeView1->topLevelItem(1)->child(0)->isExpanded());
}

void TestTForm3::goesBackOrRebuilds()
{
    TForm3 form;
    Activate(form);
    // Chapter 5 is expanded and its third child is selected, so the snapshot captures both an
    // expansion and a selection.
    QTreeWidgetItem *chapter = form.TreeView2->topLevelItem(0)->child(5);
    ClickMarker(form.TreeView2, chapter);
    ClickText(form.TreeView2, chapter->child(2));
    const QStringList left = Shown(form.TreeView2);

    form.Edit1->setText(QStringLiteral("A01"));
    form.Button1->click();
    QVERIFY(CodeView(form));
    // Image4 returns without rebuilding. Expansion and selection are as they were, and TreeView1
    // still holds the A01 tree.
    Release(form.Image4);
    QVERIFY(ChapterView(form));
    QCOMPARE(Shown(form.TreeView2), left);
    QVERIFY(form.TreeView2->topLevelItem(0)->child(5)->child(2)->isSelected());
    QCOMPARE(form.TreeView1->topLevelItemCount(), 1);

    form.Edit1->setText(QStringLiteral("A01"));
    form.Button1->click();
    // Image3 also returns to the chapter view, but it rebuilds the chapter tree.
    Release(form.Image3);
    QVERIFY(ChapterView(form));
    const QStringList rebuilt = Shown(form.TreeView2);
    QCOMPARE(rebuilt.size(), left.size());
    // After the rebuild the node count is the same, only the root carries "+", and nothing is
    // selected.
    QCOMPARE(rebuilt.filter(QStringLiteral("+")).size(), 1);
    QVERIFY(form.TreeView2->selectedItems().isEmpty());
}

void TestTForm3::refusesShortKeys()
{
    TForm3 form;
    Activate(form);
    CapturedMessages captured;
    const QStringList chapterTree = Shown(form.TreeView2);
    // The three inputs are one letter among spaces, nothing at all, and a lone hyphen. Each one is
    // refused with the same message.
    for (const QString &typed : {QStringLiteral(" a "), QString(), QStringLiteral("-")}) {
        form.Edit1->setText(typed);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    }
    // There is one message per click, three in all, and no click changes either tree.
    QCOMPARE(captured.messages, QStringList(3, QStringLiteral("至少要兩碼才可以查詢")));
    QVERIFY(ChapterView(form));
    QCOMPARE(Shown(form.TreeView2), chapterTree);
    QCOMPARE(form.TreeView1->topLevelItemCount(), 0);

    form.Edit1->setText(QStringLiteral("A01"));
    form.Button1->click();
    // A refused key after an accepted one leaves the code view and its A01 tree as they were.
    form.Edit1->setText(QStringLiteral("A"));
    form.Button1->click();
    QVERIFY(CodeView(form));
    QCOMPARE(form.TreeView1->topLevelItem(0)->text(0), QStringLiteral("A01 傷寒"));

}

void TestTForm3::handsOffOnlyTheSelectedCodeInFocus()
{
    TForm3 form;
    Activate(form);
    form.Edit1->setText(QStringLiteral("A00-A09"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // After a Button1 click the focus is not in TreeView1, so nothing is handed off.
    QVERIFY(!form.HandOffCode());

    QTreeWidgetItem *code = form.TreeView1->topLevelItem(0)->child(0);
    ClickText(form.TreeView1, code);
    QVERIFY(form.TreeView1->hasFocus());
    // A code node hands off only its code, without the name after the space.
    QCOMPARE(form.HandOffCode(), std::optional<QString>(QStringLiteral("A00")));
    ClickText(form.TreeView1, form.TreeView1->topLevelItem(0));
    // The block node hands off its whole text, name included, without the leading space.
    QCOMPARE(form.HandOffCode(), std::optional<QString>(QStringLiteral("A00-A09:腸道傳染病")));

    // A hand-off needs both focus in TreeView1 and a selected node. Each of the next two checks
    // removes one of them.
    form.Edit1->setFocus();
    QVERIFY(!form.HandOffCode());
    form.TreeView1->setFocus();
    form.TreeView1->clearSelection();
    QVERIFY(!form.HandOffCode());

    // A query without rows leaves one node of a single space: no code.
    form.Edit1->setText(QStringLiteral("Q9"));
    // Q9 matches no fixture row.
    form.Button1->click();
    ClickText(form.TreeView1, form.TreeView1->topLevelItem(0));
    // The one-space node hands off an empty string. This is a value, unlike the empty optional
    // above.
    QCOMPARE(form.HandOffCode(), std::optional<QString>(QString()));
    // Image18 is the picture that answers a hand-off request, as handOffWithoutANodeSaysSo shows.
    Release(form.Image18);

    // A leaf clicked in the chapter tree builds the code tree without
    // handing the focus to it.
    Release(form.Image4);
    // Image4 brings the chapter tree back before the leaf is clicked.
    QTreeWidgetItem *chapter = form.TreeView2->topLevelItem(0)->child(0);
    ClickMarker(form.TreeView2, chapter);
    ClickMarker(form.TreeView2, chapter->child(0));
    ClickText(form.TreeView2, chapter->child(0)->child(0));
    QVERIFY(CodeView(form));
    // Unlike a click inside TreeView1, this path leaves the focus outside the code tree.
    QVERIFY(!form.TreeView1->hasFocus());
}

void TestTForm3::takesAnyTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("topNodes");
    // Quotes, percent signs and underscores must be taken literally. If "%%" or "A_" matched as
    // wildcards, several categories would come back instead of the one-space node.
    QTest::newRow("quote") << "A0'" << 1;
    QTest::newRow("double quotes") << "\"A0\"" << 1;
    QTest::newRow("percent") << "%%" << 1;
    QTest::newRow("underscore") << "A_" << 1;
    // Input with a hyphen is read as a range. A range that matches nothing gives no top node at
    // all, not the one-space node.
    QTest::newRow("two hyphens") << "--" << 0;
    // Ten thousand letters must not break the query. They match nothing, so the result is the
    // one-space node.
    QTest::newRow("10,000 characters") << QString(10000, u'A') << 1;
    QTest::newRow("10,000 characters, range") << QString(9998, u'A') + "-A" << 0;
    QTest::newRow("Chinese") << "霍亂" << 1;
    QTest::newRow("Chinese range") << "霍-亂" << 0;
}

void TestTForm3::takesAnyTypedText()
{
    QFETCH(QString, typed);
    TForm3 form;
    Activate(form);
    CapturedMessages captured;
    form.Edit1->setText(typed);
    // An icd::Error escaping the click becomes a test failure that carries its message, instead of
    // ending the whole run.
    try {
        form.Button1->click();
    } catch (const icd::Error &error) {
        QFAIL(qPrintable(error.message()));
    }
    QVERIFY(captured.messages.isEmpty());
    QVERIFY(CodeView(form));
    QTEST(int(form.TreeView1->topLevelItemCount()), "topNodes");
    // A single childless top node must be the one-space node, never a real code.
    if (form.TreeView1->topLevelItemCount() == 1 && form.TreeView1->topLevelItem(0)->childCount() == 0)
        QCOMPARE(form.TreeView1->topLevelItem(0)->text(0), QStringLiteral(" "));
}

void TestTForm3::selectedNodeIsReadable_data()
{
    QTest::addColumn<QString>("node");
    QTest::newRow("most specific") << "A000 霍亂甲";
    QTest::newRow("not most specific") << "A00 霍亂";
}

void TestTForm3::selectedNodeIsReadable()
{
    QFETCH(QString, node);
    TForm3 form;
    Activate(form);
    form.Edit1->setText(QStringLiteral("A00"));
    form.Button1->click();
    QTreeWidgetItem *item = Find(form.TreeView1, node);
    QVERIFY(item);
    // This image is taken before the click, to compare with the selected look.
    const QImage unselected = NodeImage(form.TreeView1, item);

    ClickText(form.TreeView1, item);
    QVERIFY(form.TreeView1->hasFocus());
    const QImage focused = NodeImage(form.TreeView1, item);
    const auto [ground, ink] = GroundAndInk(focused);
    // 4.5 is the WCAG minimum contrast for normal-size text. The measured ratio is printed when
    // the check fails.
    QVERIFY2(Contrast(ground, ink) >= 4.5, qPrintable(QString::number(Contrast(ground, ink))));
    QVERIFY(ground != TreeBackground); // the selection shows
    QVERIFY(focused != unselected);

    // The focus shows too: the same node, selected, without it.
    form.Edit1->setFocus();
    // The node stays selected while the focus moves to Edit1.
    const QImage unfocused = NodeImage(form.TreeView1, item);
    QVERIFY(unfocused != focused);
    // The ground is the same with or without focus, so the difference that focus makes lies
    // outside the background colour.
    QCOMPARE(GroundAndInk(unfocused).first, ground);
}

void TestTForm3::nonSpecificCodesAreGrey()
{
    TForm3 form;
    Activate(form);
    form.Edit1->setText(QStringLiteral("A0"));
    form.Button1->click();
    // The expected ink is derived from the tree background. The exact colour is compared, so it
    // must be the colour of highest contrast in the node's text.
    const QColor grey = NonSpecificCodeColour(TreeBackground);
    // These are the fixture's 'N' rows. A010 is grey even though it has a child.
    for (const QString &node : {"A00 霍亂", "A01 傷寒", "A010 傷寒甲"}) {
        QTreeWidgetItem *item = Find(form.TreeView1, node);
        // Both the grab and the help event need the row on screen.
        form.TreeView1->scrollToItem(item);
        QCOMPARE(GroundAndInk(NodeImage(form.TreeView1, item)).second, grey);
        QCOMPARE(TipAt(form.TreeView1, item), NonSpecificCodeTip);
    }
    // These 'Y' rows must use another ink and show no tip.
    for (const QString &node : {"A000 霍亂甲", "A0100 傷寒甲一"}) {
        QTreeWidgetItem *item = Find(form.TreeView1, node);
        form.TreeView1->scrollToItem(item);
        QVERIFY(GroundAndInk(NodeImage(form.TreeView1, item)).second != grey);
        QCOMPARE(TipAt(form.TreeView1, item), QString());
    }
    // The chapter tree holds outline lines, never marked.
    Release(form.Image4);
    // A chapter line shows no tip, even though the code view's tip text is the same kind of node
    // text.
    QCOMPARE(TipAt(form.TreeView2, form.TreeView2->topLevelItem(0)->child(0)), QString());
}

void TestTForm3::handOffWithoutANodeSaysSo()
{
    TForm3 form;
    Activate(form);
    // The tip is hidden before the release, so any tip seen afterwards came from Image18.
    QToolTip::hideText();
    QTest::qWaitFor([] { return !QToolTip::isVisible(); });
    Release(form.Image18);
    // With no node selected in a focused tree, Image18 shows NoCodeToHandOffMessage as a tooltip.
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), NoCodeToHandOffMessage);

    form.Edit1->setText(QStringLiteral("A00"));
    form.Button1->click();
    // Clicking the top node gives TreeView1 both the focus and a selection.
    ClickText(form.TreeView1, form.TreeView1->topLevelItem(0));
    QToolTip::hideText();
    QTest::qWaitFor([] { return !QToolTip::isVisible(); });
    Release(form.Image18); // a code to hand off: no message
    QVERIFY(!QToolTip::isVisible());
}

void TestTForm3::expandingShowsTheChildren()
{
    TForm3 form;
    Activate(form);
    // The range gives 40 categories with three codes each.
    form.Edit1->setText(QStringLiteral("B10-B49"));
    form.Button1->click();
    QCOMPARE(form.TreeView1->topLevelItemCount(), 40);
    // After collapsing, each row is one category and the 40 rows overflow the viewport.
    Release(form.Image6);
    QTreeWidget *view = form.TreeView1;
    const QRect shown = view->viewport()->rect();
    // The last category whose row is wholly in view.
    QTreeWidgetItem *last = nullptr;
    // contains is true only when the whole row rectangle lies inside the viewport, so a partly
    // visible row is skipped.
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        if (shown.contains(view->visualItemRect(view->topLevelItem(i))))
            last = view->topLevelItem(i);
    }
    // Unless there is a row below that is cut off or out of view, the rest of the test would prove
    // nothing.
    QVERIFY(last && last != view->topLevelItem(view->topLevelItemCount() - 1));
    QVERIFY(!shown.contains(view->visualItemRect(view->itemBelow(last))));

    // The marker click must scroll just far enough to show the last of the three children while
    // keeping the category itself in view.
    ClickMarker(view, last);
    QVERIFY(last->isExpanded());
    QVERIFY(shown.contains(view->visualItemRect(last)));
    QVERIFY(shown.contains(view->visualItemRect(last->child(last->childCount() - 1))));
}

void TestTForm3::enterAndShowLeaveTheTypedCodeSelected_data()
{
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    // The Button1 row checks the same result without the Enter key.
    QTest::newRow("顯示, a code") << false << "A010" << "A010 傷寒甲";
    QTest::newRow("Enter, a code") << true << "A010" << "A010 傷寒甲";
    // Case and the dot are ignored. The prefix "A0" selects the first matching code in tree order,
    // which is A00.
    QTest::newRow("Enter, a code with its dot") << true << "a01.0" << "A010 傷寒甲";
    QTest::newRow("Enter, a prefix") << true << "A0" << "A00 霍亂";
}

void TestTForm3::enterAndShowLeaveTheTypedCodeSelected()
{
    QFETCH(bool, enter);
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    TForm3 form;
    Activate(form);
    // The focus is placed in Edit1 first, so Return goes to it and the focus can be checked
    // afterwards.
    form.Edit1->setFocus();
    form.Edit1->setText(typed);
    if (enter)
        QTest::keyClick(form.Edit1, Qt::Key_Return);
    else
        form.Button1->click();
    QVERIFY(CodeView(form));
    QVERIFY(form.TreeView1->selectedNode());
    QCOMPARE(form.TreeView1->selectedNode()->text(0), selected);
    // The focus stays where it was: the hand-off picture still waits for a
    // node clicked in the tree.
    QVERIFY(!form.TreeView1->hasFocus());
    QVERIFY(!form.HandOffCode());
}

void TestTForm3::expandAllKeepsTheTopInView()
{
    TForm3 form;
    Activate(form);
    form.Edit1->setText(QStringLiteral("B1")); // 40 nodes, more than the view shows
    form.Button1->click();
    Release(form.Image5);
    QVERIFY(AllExpanded(form.TreeView1, true).isEmpty());
    // A maximum above 0 proves the 40 rows overflow, so a value of 0 means the expansion did not
    // scroll away from the top.
    QVERIFY(form.TreeView1->verticalScrollBar()->maximum() > 0);
    QCOMPARE(form.TreeView1->verticalScrollBar()->value(), 0);
    // The same rule is then checked on the chapter tree.
    Release(form.Image4);
    Release(form.Image5);
    QCOMPARE(form.TreeView2->verticalScrollBar()->value(), 0);
}

void TestTForm3::ctrlCCopiesTheCodeAlone()
{
    TForm3 form;
    Activate(form);
    form.Edit1->setText(QStringLiteral("A01"));
    form.Button1->click();
    form.TreeView1->setFocus();
    // setCurrentItem selects the row. Ctrl+C goes to the focused tree.
    form.TreeView1->setCurrentItem(Find(form.TreeView1, QStringLiteral("A010 傷寒甲")));
    QTest::keyClick(form.TreeView1, Qt::Key_C, Qt::ControlModifier);
    // Only the code before the space reaches the clipboard.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A010"));
    // An outline line gives its range.
    Release(form.Image4);
    QTreeWidgetItem *chapter = form.TreeView2->topLevelItem(0)->child(0);
    // The two levels above the block are opened so that the block is a visible row.
    chapter->setExpanded(true);
    chapter->child(0)->setExpanded(true);
    form.TreeView2->setFocus();
    form.TreeView2->setCurrentItem(Find(form.TreeView2, QStringLiteral("  A00-A09:腸道傳染病")));
    QTest::keyClick(form.TreeView2, Qt::Key_C, Qt::ControlModifier);
    // The leading spaces and the name after the colon are both dropped.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A00-A09"));
}

// QTEST_MAIN creates the application object that widget tests need and runs every private slot in
// declared order. The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestTForm3)
#include "test_tform3.moc"
