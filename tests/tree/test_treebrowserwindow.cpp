/*
 * Drives a TreeBrowserWindow, built from TestDatabase() and TestMessages(), through simulated
 * mouse clicks, key presses and help events against a small ICD10 fixture loaded once in
 * initTestCase. The window's parts are reached through accessors (chapterTree, codeTree,
 * codeField, showButton and the image buttons), and the tests check which tree is shown, what it
 * holds, and what is selected, copied or handed off. The helpers in the unnamed namespace read a
 * tree back as text, click at a node's text or at its branch marker, and grab a node's pixels to
 * measure WCAG contrast. Each test builds its own window on the stack and activates it first,
 * because the chapter tree is filled on that first activation.
 */
#include "gui/imagebutton.h"
#include "core/error.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"
#include "gui/nonleafcode.h"
#include "tree/nodedelegate.h"
#include "tree/nodetreeview.h"
#include "tree/treemarkers.h"
#include "tree/treebrowserwindow.h"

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
// categories B10 to B49, flagged 'N', each with three 'Y' codes ending in 0, 1 and 2: B10 gets
// B100, B101 and B102. A15 lies outside A00-A09, so it must be absent from that block's code tree.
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
    // Relative luminance uses the sRGB curve, linear at or below 0.03928 and a power of 2.4 above
    // it. The weights sum to 1, so black gives 0 and white gives 1.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offset keeps black finite. White on black gives 1.05 / 0.05 = 21, equal colours
    // give 1, and the order of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of a node's text as the tree shows it.
QImage NodeImage(QTreeWidget *view, QTreeWidgetItem *item)
{
    // The grab shows only what the viewport paints now, so the node must already be scrolled into
    // view. The image keeps the screen's device pixel ratio.
    const QImage shown = view->viewport()->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    QRect text = view->visualItemRect(item);
    // The row is cut to the text's width plus 4 pixels, so the pixels counted are the glyphs and
    // the ground right behind them.
    text.setWidth(QFontMetrics(view->font()).horizontalAdvance(item->text(0)) + 4);
    // At ratio 2, logical (0, 20) to (60, 39) is copied from (0, 40) to (120, 78) of the image.
    return shown.copy(QRect(text.topLeft() * scale, text.bottomRight() * scale));
}

// The commonest colour of an image (the ground) and the one that differs
// most from it (the ink).
std::pair<QColor, QColor> GroundAndInk(const QImage &image)
{
    // Exact ARGB values are counted. Antialiased edges give many near colours, and each of them
    // gets its own count.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    // The most frequent colour becomes the ground. Because the comparison is strict, on a tie the
    // colour the hash visits first stays.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    // Ink starts as the ground, with contrast 1, and only a strictly higher contrast replaces it,
    // so a one-colour image returns that colour twice.
    QColor ink = QColor(ground);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (Contrast(QColor(it.key()), QColor(ground)) > Contrast(ink, QColor(ground)))
            ink = QColor(it.key());
    return {QColor(ground), ink};
}

// Requests a tooltip 8 pixels inside a node's top-left corner. It returns the text shown, or an
// empty string when no tip appears.
QString TipAt(QTreeWidget *view, QTreeWidgetItem *item)
{
    // A tip from an earlier call is hidden and waited out, so it cannot be taken for this node's
    // tip.
    QToolTip::hideText();
    QTest::qWaitFor([] { return !QToolTip::isVisible(); });
    const QPoint at = view->visualItemRect(item).topLeft() + QPoint(8, 8);
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    // sendEvent is synchronous, so the tooltip's state can be read right after it.
    QApplication::sendEvent(view->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Shows, activates and waits for the active window. Activation fills the chapter tree, and focus
// and key checks need an active window.
void Activate(TreeBrowserWindow &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// A left press and release at the button's centre, which is how each image button is triggered
// here.
void Release(ImageButton *picture)
{
    QTest::mouseClick(picture, Qt::LeftButton);
}

// Depth-first over every item, collapsed ones included. It returns the first exact match on
// column-0 text, leading spaces counted, or null.
QTreeWidgetItem *Find(QTreeWidget *view, const QString &text)
{
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    return nullptr;
}

// Clicks the middle of a node's row in viewport coordinates. The row must be in view.
void ClickText(QTreeWidget *view, QTreeWidgetItem *item)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
}

// Twelve pixels left of the row rectangle is the indentation where the branch marker is drawn. The
// tests use it to expand or collapse without selecting.
void ClickMarker(QTreeWidget *view, QTreeWidgetItem *item)
{
    const QRect box = view->visualItemRect(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(box.left() - 12, box.center().y()));
}

// Every node's text with its depth in dots, and a "+" for the expanded.
QStringList Shown(QTreeWidget *view)
{
    QStringList lines;
    // Collapsed subtrees are visited too, so the list length equals the node count.
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            ++depth;
        // A node two levels below the top, expanded, reading "A010 x", becomes "..+A010 x". A
        // top-level item has no dots.
        lines << QString(depth, u'.') + ((*it)->isExpanded() ? "+" : "") + (*it)->text(0);
    }
    return lines;
}

// Names each node with children whose expanded state differs from expanded. Leaves are ignored, so
// an empty list means every branch node matches.
QStringList AllExpanded(QTreeWidget *view, bool expanded)
{
    QStringList wrong;
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        if ((*it)->childCount() > 0 && (*it)->isExpanded() != expanded)
            wrong << (*it)->text(0);
    }
    return wrong;
}

// isHidden reads each widget's own flag, so the check holds whether or not the window is on
// screen.
bool ChapterView(const TreeBrowserWindow &window)
{
    return !window.chapterTree()->isHidden() && window.codeTree()->isHidden() && window.backButton()->isHidden();
}

// The exact opposite of ChapterView. A window in neither state fails both checks.
bool CodeView(const TreeBrowserWindow &window)
{
    return window.chapterTree()->isHidden() && !window.codeTree()->isHidden() && !window.backButton()->isHidden();
}

} // namespace

class TestTreeBrowserWindow final : public QObject {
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

void TestTreeBrowserWindow::initTestCase()
{
    // Loaded once for all tests. If loading fails, no test function runs.
    QVERIFY(OpenFixtureDatabase(Codes));
}

void TestTreeBrowserWindow::opensOnTheChapterTree()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    // Until the first activation, the chapter tree holds no items.
    QVERIFY(window.chapterTree()->topLevelItemCount() == 0);
    Activate(window);
    // After activation has built the tree, firstActivationPending() is false.
    // keepsItsTreesWhenReopened shows that a later show does not rebuild.
    QVERIFY(!window.firstActivationPending());
    QVERIFY(ChapterView(window));
    QCOMPARE(window.chapterTree()->topLevelItemCount(), 1);
    QTreeWidgetItem *root = window.chapterTree()->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("ICD-10-CM"));
    // The single top-level item starts expanded with 22 chapters, and the first chapter starts
    // collapsed.
    QVERIFY(root->isExpanded());
    QCOMPARE(root->childCount(), 22);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("A00-B99:傳染病、寄生蟲"));
    QVERIFY(!root->child(0)->isExpanded());
    // Depth below the root also shows as leading spaces in the text: one at the second level, two
    // for a block such as "  A00-A09".
    QCOMPARE(root->child(0)->child(0)->text(0), QStringLiteral(" A00-A99:傳染病"));
    // Building the tree and expanding its root leave expandGuard() false.
    QVERIFY(!window.expandGuard());
}

void TestTreeBrowserWindow::keepsItsTreesWhenReopened()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    // Chapter 3 is expanded by its marker and selected by its text, so both kinds of state are
    // captured.
    QTreeWidgetItem *chapter = window.chapterTree()->topLevelItem(0)->child(3);
    ClickMarker(window.chapterTree(), chapter);
    ClickText(window.chapterTree(), chapter);
    const QStringList before = Shown(window.chapterTree());
    // close only hides the window on the stack. Reopening must keep the nodes, their expansion and
    // the selection.
    window.close();
    QVERIFY(window.isHidden());
    Activate(window);
    QCOMPARE(Shown(window.chapterTree()), before);
    QVERIFY(window.chapterTree()->topLevelItem(0)->child(3)->isSelected());
}

void TestTreeBrowserWindow::opensTheCodeTreeOfAClickedBlock()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    QTreeWidgetItem *chapter = window.chapterTree()->topLevelItem(0)->child(0);
    ClickMarker(window.chapterTree(), chapter);
    ClickMarker(window.chapterTree(), chapter->child(0));
    // Find matches exact text, so the two leading spaces are part of the key.
    QTreeWidgetItem *block = Find(window.chapterTree(), QStringLiteral("  A00-A09:腸道傳染病"));
    QVERIFY(block);
    QVERIFY(!window.expandGuard());
    // A click on the text of a leaf in the chapter tree opens the code view for that block.
    ClickText(window.chapterTree(), block);

    // The code field gets only the range before the colon, without the spaces.
    QCOMPARE(window.codeField()->text(), QStringLiteral("A00-A09"));
    QVERIFY(CodeView(window));
    // Only the top node carries "+", and its text keeps one leading space. Codes nest by prefix
    // (A0100 under A010 under A01), and A15, outside the range, is absent.
    QCOMPARE(Shown(window.codeTree()), QStringList({
        "+ A00-A09:腸道傳染病",
        ".A00 霍亂", "..A000 霍亂甲", "..A001 霍亂乙",
        ".A01 傷寒", "..A010 傷寒甲", "...A0100 傷寒甲一",
        ".A09 腸炎",
    }));
}

void TestTreeBrowserWindow::markerClicksOnlyExpand()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    QTreeWidgetItem *chapter = window.chapterTree()->topLevelItem(0)->child(0);
    ClickMarker(window.chapterTree(), chapter);
    QVERIFY(chapter->isExpanded());
    // A text click on a chapter with children only selects it. The view stays put and the code
    // field stays empty.
    ClickText(window.chapterTree(), chapter);
    QVERIFY(chapter->isSelected());
    ClickMarker(window.chapterTree(), chapter);
    QVERIFY(!chapter->isExpanded());
    QVERIFY(ChapterView(window));
    QVERIFY(window.codeField()->text().isEmpty());

    // An expansion from the keyboard sets the guard: the next click on a
    // leaf only clears it.
    ClickMarker(window.chapterTree(), chapter);
    // These marker clicks leave expandGuard() false, while the Right key below sets it.
    ClickMarker(window.chapterTree(), chapter->child(0));
    QTreeWidgetItem *block = chapter->child(0)->child(0);
    window.chapterTree()->setCurrentItem(chapter->child(1));
    // Right on the collapsed current node expands it through the keyboard path.
    QTest::keyClick(window.chapterTree(), Qt::Key_Right);
    QVERIFY(chapter->child(1)->isExpanded());
    QVERIFY(window.expandGuard());
    window.chapterTree()->scrollToItem(block); // the expansion scrolled its children into view
    // The guard consumes this first click on the leaf: the guard is cleared and the chapter view
    // stays.
    ClickText(window.chapterTree(), block);
    QVERIFY(ChapterView(window));
    QVERIFY(!window.expandGuard());
    // With the guard clear, the same click opens the code view.
    ClickText(window.chapterTree(), block);
    QVERIFY(CodeView(window));
}

void TestTreeBrowserWindow::expandsAndCollapsesEverything()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    // expandAllButton opens every branch of the visible tree and collapseAllButton closes every
    // one. Neither sets the guard.
    Release(window.expandAllButton());
    QVERIFY(AllExpanded(window.chapterTree(), true).isEmpty());
    QVERIFY(!window.expandGuard());
    Release(window.collapseAllButton());
    QVERIFY(AllExpanded(window.chapterTree(), false).isEmpty());
    QVERIFY(!window.expandGuard());

    // Lower case is accepted. Three categories lie under A0 (A00, A01, A09), and only the first is
    // opened.
    window.codeField()->setText(QStringLiteral("a0"));
    window.showButton()->click();
    QVERIFY(CodeView(window));
    QCOMPARE(window.codeTree()->topLevelItemCount(), 3);
    QVERIFY(window.codeTree()->topLevelItem(0)->isExpanded());
    QVERIFY(!window.codeTree()->topLevelItem(1)->isExpanded());
    // In the code view, expand-all acts only on the code tree. The hidden chapter tree stays
    // collapsed.
    Release(window.expandAllButton());
    QVERIFY(AllExpanded(window.codeTree(), true).isEmpty());
    QVERIFY(AllExpanded(window.chapterTree(), false).isEmpty());
    Release(window.collapseAllButton());
    QVERIFY(AllExpanded(window.codeTree(), false).isEmpty());
    // Collapsed deep down too: opening a node shows only its children.
    window.codeTree()->topLevelItem(1)->setExpanded(true);
    // A010 is the child checked here, and it must still be collapsed.
    QVERIFY(!window.codeTree()->topLevelItem(1)->child(0)->isExpanded());
}

void TestTreeBrowserWindow::goesBackOrRebuilds()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    // Expanding chapter 5 and selecting its third child gives the snapshot both an expansion and a
    // selection.
    QTreeWidgetItem *chapter = window.chapterTree()->topLevelItem(0)->child(5);
    ClickMarker(window.chapterTree(), chapter);
    ClickText(window.chapterTree(), chapter->child(2));
    const QStringList left = Shown(window.chapterTree());

    window.codeField()->setText(QStringLiteral("A01"));
    window.showButton()->click();
    QVERIFY(CodeView(window));
    // backButton returns without rebuilding. The chapter tree's state is kept, and the code tree
    // still holds the A01 tree.
    Release(window.backButton());
    QVERIFY(ChapterView(window));
    QCOMPARE(Shown(window.chapterTree()), left);
    QVERIFY(window.chapterTree()->topLevelItem(0)->child(5)->child(2)->isSelected());
    QCOMPARE(window.codeTree()->topLevelItemCount(), 1);

    window.codeField()->setText(QStringLiteral("A01"));
    window.showButton()->click();
    // homeButton also returns to the chapter view, but it rebuilds the chapter tree.
    Release(window.homeButton());
    QVERIFY(ChapterView(window));
    const QStringList rebuilt = Shown(window.chapterTree());
    QCOMPARE(rebuilt.size(), left.size());
    // After the rebuild the node count is unchanged, only the root carries "+", and nothing is
    // selected.
    QCOMPARE(rebuilt.filter(QStringLiteral("+")).size(), 1);
    QVERIFY(window.chapterTree()->selectedItems().isEmpty());
}

void TestTreeBrowserWindow::refusesShortKeys()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    CapturedMessages captured;
    const QStringList chapterTree = Shown(window.chapterTree());
    // One letter among spaces, nothing at all, and a lone hyphen are each refused with the same
    // message.
    for (const QString &typed : {QStringLiteral(" a "), QString(), QStringLiteral("-")}) {
        window.codeField()->setText(typed);
        QTest::mouseClick(window.showButton(), Qt::LeftButton);
    }
    // There is one message per click, three in all, and neither tree changes.
    QCOMPARE(captured.messages, QStringList(3, QStringLiteral("至少要兩碼才可以查詢")));
    QVERIFY(ChapterView(window));
    QCOMPARE(Shown(window.chapterTree()), chapterTree);
    QCOMPARE(window.codeTree()->topLevelItemCount(), 0);

    window.codeField()->setText(QStringLiteral("A01"));
    window.showButton()->click();
    // A refused key after an accepted one leaves the code view and its A01 tree as they were.
    window.codeField()->setText(QStringLiteral("A"));
    window.showButton()->click();
    QVERIFY(CodeView(window));
    QCOMPARE(window.codeTree()->topLevelItem(0)->text(0), QStringLiteral("A01 傷寒"));
}

void TestTreeBrowserWindow::handsOffOnlyTheSelectedCodeInFocus()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    window.codeField()->setText(QStringLiteral("A00-A09"));
    QTest::mouseClick(window.showButton(), Qt::LeftButton);
    // After the show button, the focus is not in the code tree, so nothing is handed off.
    QVERIFY(!window.HandOffCode());

    QTreeWidgetItem *code = window.codeTree()->topLevelItem(0)->child(0);
    ClickText(window.codeTree(), code);
    QVERIFY(window.codeTree()->hasFocus());
    // A code node hands off just its code, without the name after the space.
    QCOMPARE(window.HandOffCode(), std::optional<QString>(QStringLiteral("A00")));
    ClickText(window.codeTree(), window.codeTree()->topLevelItem(0));
    // The block node hands off its full text, name included, minus the leading space.
    QCOMPARE(window.HandOffCode(), std::optional<QString>(QStringLiteral("A00-A09:腸道傳染病")));

    // A hand-off needs focus in the code tree and a selected node. The next two checks each remove
    // one of them.
    window.codeField()->setFocus();
    QVERIFY(!window.HandOffCode());
    window.codeTree()->setFocus();
    window.codeTree()->clearSelection();
    QVERIFY(!window.HandOffCode());

    // A query without rows leaves one node of a single space: no code.
    window.codeField()->setText(QStringLiteral("Q9"));
    // Q9 matches no fixture row.
    window.showButton()->click();
    ClickText(window.codeTree(), window.codeTree()->topLevelItem(0));
    // The one-space node hands off an empty string. This is a value, unlike the empty optional
    // above.
    QCOMPARE(window.HandOffCode(), std::optional<QString>(QString()));
    // handOffButton answers a hand-off request, as handOffWithoutANodeSaysSo shows.
    Release(window.handOffButton());

    // A leaf clicked in the chapter tree builds the code tree without
    // handing the focus to it.
    Release(window.backButton());
    // The chapter tree is brought back before the leaf is clicked.
    QTreeWidgetItem *chapter = window.chapterTree()->topLevelItem(0)->child(0);
    ClickMarker(window.chapterTree(), chapter);
    ClickMarker(window.chapterTree(), chapter->child(0));
    ClickText(window.chapterTree(), chapter->child(0)->child(0));
    QVERIFY(CodeView(window));
    // Unlike a click inside the code tree, this path leaves the focus elsewhere.
    QVERIFY(!window.codeTree()->hasFocus());
}

void TestTreeBrowserWindow::takesAnyTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("topNodes");
    // SQL quote, percent and underscore characters must be taken literally. Wildcard matching for
    // "%%" or "A_" would return several categories instead of the one-space node.
    QTest::newRow("quote") << "A0'" << 1;
    QTest::newRow("double quotes") << "\"A0\"" << 1;
    QTest::newRow("percent") << "%%" << 1;
    QTest::newRow("underscore") << "A_" << 1;
    // Input with a hyphen is read as a range. A range that matches nothing gives no top node, not
    // the one-space node.
    QTest::newRow("two hyphens") << "--" << 0;
    // As long as a field takes (TextFieldLimit).
    QTest::newRow("1,000 characters") << QString(1000, u'A') << 1;
    // The same length written as a range also matches nothing and leaves the code tree empty.
    QTest::newRow("1,000 characters, range") << QString(998, u'A') + "-A" << 0;
    QTest::newRow("Chinese") << "霍亂" << 1;
    QTest::newRow("Chinese range") << "霍-亂" << 0;
}

void TestTreeBrowserWindow::takesAnyTypedText()
{
    QFETCH(QString, typed);
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    CapturedMessages captured;
    window.codeField()->setText(typed);
    // An icd::Error escaping the click becomes a test failure carrying its message instead of
    // ending the run.
    try {
        window.showButton()->click();
    } catch (const icd::Error &error) {
        QFAIL(qPrintable(error.message()));
    }
    QVERIFY(captured.messages.isEmpty());
    QVERIFY(CodeView(window));
    QTEST(int(window.codeTree()->topLevelItemCount()), "topNodes");
    // A single childless top node must be the one-space node, never a real code.
    if (window.codeTree()->topLevelItemCount() == 1 && window.codeTree()->topLevelItem(0)->childCount() == 0)
        QCOMPARE(window.codeTree()->topLevelItem(0)->text(0), QStringLiteral(" "));
}

void TestTreeBrowserWindow::selectedNodeIsReadable_data()
{
    QTest::addColumn<QString>("node");
    QTest::newRow("most specific") << "A000 霍亂甲";
    QTest::newRow("not most specific") << "A00 霍亂";
}

void TestTreeBrowserWindow::selectedNodeIsReadable()
{
    QFETCH(QString, node);
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    window.codeField()->setText(QStringLiteral("A00"));
    window.showButton()->click();
    QTreeWidgetItem *item = Find(window.codeTree(), node);
    QVERIFY(item);
    // This image is taken before the click, to compare with the selected look.
    const QImage unselected = NodeImage(window.codeTree(), item);

    ClickText(window.codeTree(), item);
    QVERIFY(window.codeTree()->hasFocus());
    const QImage focused = NodeImage(window.codeTree(), item);
    const auto [ground, ink] = GroundAndInk(focused);
    // 4.5 is the WCAG minimum for normal-size text. The measured ratio is printed on failure.
    QVERIFY2(Contrast(ground, ink) >= 4.5, qPrintable(QString::number(Contrast(ground, ink))));
    QVERIFY(ground != TreeBackground); // the selection shows
    QVERIFY(focused != unselected);

    // The focus shows too: the same node, selected, without it.
    window.codeField()->setFocus();
    // The node stays selected while the focus moves to the code field.
    const QImage unfocused = NodeImage(window.codeTree(), item);
    QVERIFY(unfocused != focused);
    // The ground is unchanged without focus, so the difference that focus makes lies outside the
    // background colour.
    QCOMPARE(GroundAndInk(unfocused).first, ground);
}

void TestTreeBrowserWindow::nonSpecificCodesAreGrey()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    window.codeField()->setText(QStringLiteral("A0"));
    window.showButton()->click();
    // The expected ink is derived from the tree background and compared exactly, so it must be the
    // colour of highest contrast in the node's text.
    const QColor grey = NonSpecificCodeColour(TreeBackground);
    // These are the 'N' rows. A010 is grey even though it has a child.
    for (const QString &node : {"A00 霍亂", "A01 傷寒", "A010 傷寒甲"}) {
        QTreeWidgetItem *item = Find(window.codeTree(), node);
        // The grab and the help event both need the row on screen.
        window.codeTree()->scrollToItem(item);
        QCOMPARE(GroundAndInk(NodeImage(window.codeTree(), item)).second, grey);
        QCOMPARE(TipAt(window.codeTree(), item), NonSpecificCodeTip);
    }
    // These 'Y' rows must use another ink and show no tip.
    for (const QString &node : {"A000 霍亂甲", "A0100 傷寒甲一"}) {
        QTreeWidgetItem *item = Find(window.codeTree(), node);
        window.codeTree()->scrollToItem(item);
        QVERIFY(GroundAndInk(NodeImage(window.codeTree(), item)).second != grey);
        QCOMPARE(TipAt(window.codeTree(), item), QString());
    }
    // The chapter tree holds outline lines, never marked.
    Release(window.backButton());
    // A chapter line shows no tip.
    QCOMPARE(TipAt(window.chapterTree(), window.chapterTree()->topLevelItem(0)->child(0)), QString());
}

void TestTreeBrowserWindow::handOffWithoutANodeSaysSo()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    // The tip is hidden first, so a tip seen afterwards came from handOffButton.
    QToolTip::hideText();
    QTest::qWaitFor([] { return !QToolTip::isVisible(); });
    Release(window.handOffButton());
    // With nothing selected in a focused tree, handOffButton shows NoCodeToHandOffMessage as a
    // tooltip.
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), NoCodeToHandOffMessage);

    window.codeField()->setText(QStringLiteral("A00"));
    window.showButton()->click();
    // This click gives the code tree both the focus and a selection.
    ClickText(window.codeTree(), window.codeTree()->topLevelItem(0));
    QToolTip::hideText();
    QTest::qWaitFor([] { return !QToolTip::isVisible(); });
    Release(window.handOffButton()); // a code to hand off: no message
    QVERIFY(!QToolTip::isVisible());
}

void TestTreeBrowserWindow::expandingShowsTheChildren()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    // The range gives 40 categories with three codes each.
    window.codeField()->setText(QStringLiteral("B10-B49"));
    window.showButton()->click();
    QCOMPARE(window.codeTree()->topLevelItemCount(), 40);
    // Collapsed, the 40 category rows overflow the viewport.
    Release(window.collapseAllButton());
    QTreeWidget *view = window.codeTree();
    const QRect shown = view->viewport()->rect();
    // The last category whose row is wholly in view.
    QTreeWidgetItem *last = nullptr;
    // contains is true only for a row lying wholly inside the viewport, so a partly visible row is
    // skipped.
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        if (shown.contains(view->visualItemRect(view->topLevelItem(i))))
            last = view->topLevelItem(i);
    }
    // Unless a cut-off or hidden row exists below, the rest of the test proves nothing.
    QVERIFY(last && last != view->topLevelItem(view->topLevelItemCount() - 1));
    QVERIFY(!shown.contains(view->visualItemRect(view->itemBelow(last))));

    // The marker click must scroll so that the last of the three children shows while the category
    // stays in view.
    ClickMarker(view, last);
    QVERIFY(last->isExpanded());
    QVERIFY(shown.contains(view->visualItemRect(last)));
    QVERIFY(shown.contains(view->visualItemRect(last->child(last->childCount() - 1))));
}

void TestTreeBrowserWindow::enterAndShowLeaveTheTypedCodeSelected_data()
{
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    // The show-button row checks the same result without Enter.
    QTest::newRow("顯示, a code") << false << "A010" << "A010 傷寒甲";
    QTest::newRow("Enter, a code") << true << "A010" << "A010 傷寒甲";
    // Case and the dot are ignored. The prefix "A0" selects the first match in tree order, which
    // is A00.
    QTest::newRow("Enter, a code with its dot") << true << "a01.0" << "A010 傷寒甲";
    QTest::newRow("Enter, a prefix") << true << "A0" << "A00 霍亂";
}

void TestTreeBrowserWindow::enterAndShowLeaveTheTypedCodeSelected()
{
    QFETCH(bool, enter);
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    // The code field gets the focus first, so Return reaches it and the focus can be checked
    // afterwards.
    window.codeField()->setFocus();
    window.codeField()->setText(typed);
    if (enter)
        QTest::keyClick(window.codeField(), Qt::Key_Return);
    else
        window.showButton()->click();
    QVERIFY(CodeView(window));
    QVERIFY(window.codeTree()->selectedNode());
    QCOMPARE(window.codeTree()->selectedNode()->text(0), selected);
    // The focus stays where it was: the hand-off picture still waits for a
    // node clicked in the tree.
    QVERIFY(!window.codeTree()->hasFocus());
    QVERIFY(!window.HandOffCode());
}

void TestTreeBrowserWindow::expandAllKeepsTheTopInView()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    window.codeField()->setText(QStringLiteral("B1")); // 40 nodes, more than the view shows
    window.showButton()->click();
    Release(window.expandAllButton());
    QVERIFY(AllExpanded(window.codeTree(), true).isEmpty());
    // A maximum above 0 proves the 40 rows overflow, so a value of 0 means the expansion stayed at
    // the top.
    QVERIFY(window.codeTree()->verticalScrollBar()->maximum() > 0);
    QCOMPARE(window.codeTree()->verticalScrollBar()->value(), 0);
    // The same rule is checked on the chapter tree.
    Release(window.backButton());
    Release(window.expandAllButton());
    QCOMPARE(window.chapterTree()->verticalScrollBar()->value(), 0);
}

void TestTreeBrowserWindow::ctrlCCopiesTheCodeAlone()
{
    TreeBrowserWindow window(TestDatabase(), TestMessages());
    Activate(window);
    window.codeField()->setText(QStringLiteral("A01"));
    window.showButton()->click();
    window.codeTree()->setFocus();
    // setCurrentItem selects the row, and Ctrl+C goes to the focused tree.
    window.codeTree()->setCurrentItem(Find(window.codeTree(), QStringLiteral("A010 傷寒甲")));
    QTest::keyClick(window.codeTree(), Qt::Key_C, Qt::ControlModifier);
    // Only the code before the space is copied.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A010"));
    // An outline line gives its range.
    Release(window.backButton());
    QTreeWidgetItem *chapter = window.chapterTree()->topLevelItem(0)->child(0);
    // The two levels above the block are opened so that the block is a visible row.
    chapter->setExpanded(true);
    chapter->child(0)->setExpanded(true);
    window.chapterTree()->setFocus();
    window.chapterTree()->setCurrentItem(Find(window.chapterTree(), QStringLiteral("  A00-A09:腸道傳染病")));
    QTest::keyClick(window.chapterTree(), Qt::Key_C, Qt::ControlModifier);
    // The leading spaces and the name after the colon are both dropped.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A00-A09"));
}

// QTEST_MAIN creates the application object and runs the private slots in declared order. The moc
// include serves the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestTreeBrowserWindow)
#include "test_treebrowserwindow.moc"
