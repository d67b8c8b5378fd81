/*
 * Tests handing a result's code to a separate consultation window, played by a stub process
 * started with its caption. A search window decides whether it can hand off from whether that
 * window existed when the search window was built, and it shows or hides the picture button
 * accordingly. A hand-off appears as "|ICD10|" plus the code on the clipboard as another process
 * reads it, so a clipboard still holding "before" means nothing was sent. The button, a
 * double-click, Ctrl+Return and a fourth menu item each hand off the current or clicked row.
 */
#include "gui/codehandoff.h"
#include "gui/imagebutton.h"
#include "search/searchresultmodel.h"
#include "search/codeindexservice.h"
#include "search/searchwindow.h"
#include "tests/support/x11windows.h"
#include "tests/search/searchfixture.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>

class TestSearchHandOff final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pictureHiddenWithoutTheWindowAtStart();
    void handsOffTheCurrentRow();
    void handsOffFromTheGrid();
};

namespace {

QPoint rowCentre(const SearchWindow &window, int row)
{
    // Centre of column 1 of the row.
    return window.resultGrid()->visualRect(window.resultModel()->index(row, 1)).center();
}

// A double-click as the system delivers it: a click, then the second press.
void doubleClick(SearchWindow &window, int row)
{
    QTest::mouseClick(window.resultGrid()->viewport(), Qt::LeftButton, {}, rowCentre(window, row));
    QTest::mouseDClick(window.resultGrid()->viewport(), Qt::LeftButton, {}, rowCentre(window, row));
}

QMenu *openMenuOn(SearchWindow &window, int row)
{
    const QPoint at = rowCentre(window, row);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, window.resultGrid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(window.resultGrid()->viewport(), &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

void TestSearchHandOff::initTestCase()
{
    // One fixture database serves all tests; each test builds its own index service and window.
    QVERIFY(OpenFixtureDatabase(SearchFixture));
}

void TestSearchHandOff::pictureHiddenWithoutTheWindowAtStart()
{
    CodeIndexService codeIndex;
    SearchWindow window(TestDatabase(), codeIndex, TestMessages());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.handOffButton()->isVisible());
    // The stub starts only after the window was built, and hiding and showing the window again
    // does not reveal the button.
    const RunningProcess stub = StartConsultationStub(ConsultationCaption);
    QVERIFY(stub);
    window.hide();
    window.show();
    QVERIFY(!window.handOffButton()->isVisible());

    // Nor does the grid hand off: the window was not there at start.
    window.codePrefixField()->setText("A00");
    window.runSearch();
    QGuiApplication::clipboard()->setText("before");
    doubleClick(window, 1);
    QTest::keyClick(window.resultGrid(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(ClipboardSeenElsewhere(), "before");
    QMenu *menu = openMenuOn(window, 1);
    QVERIFY(menu);
    // Only the three copy items appear; there is no hand-off item.
    QCOMPARE(menu->actions().size(), 3);
    menu->close();
}

void TestSearchHandOff::handsOffTheCurrentRow()
{
    // Started before the window is built, so this window sees it and shows the button.
    const RunningProcess stub = StartConsultationStub(ConsultationCaption);
    QVERIFY(stub);
    CodeIndexService codeIndex;
    SearchWindow window(TestDatabase(), codeIndex, TestMessages());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.handOffButton()->isVisible());
    // A point inside the button.
    const QPoint centre(15, 15);

    QGuiApplication::clipboard()->setText("before");
    QTest::mouseClick(window.handOffButton(), Qt::LeftButton, {}, centre); // no search yet
    QCOMPARE(ClipboardSeenElsewhere(), "before");
    window.codePrefixField()->setText("nothing");
    window.runSearch();
    QTest::mouseClick(window.handOffButton(), Qt::LeftButton, {}, centre); // nothing found
    QCOMPARE(ClipboardSeenElsewhere(), "before");

    window.codePrefixField()->setText("A00");
    // Return searches with row 0 current; Down on the grid then moves to row 1, A000.
    QTest::keyClick(window.codePrefixField(), Qt::Key_Return);
    QTest::keyClick(window.resultGrid(), Qt::Key_Down);
    QTest::mouseClick(window.handOffButton(), Qt::LeftButton, {}, centre);
    QCOMPARE(ClipboardSeenElsewhere(), "|ICD10|A000");
}

void TestSearchHandOff::handsOffFromTheGrid()
{
    const RunningProcess stub = StartConsultationStub(ConsultationCaption);
    QVERIFY(stub);
    CodeIndexService codeIndex;
    SearchWindow window(TestDatabase(), codeIndex, TestMessages());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.codePrefixField()->setText("A00");
    window.runSearch(); // A00, A000, A001, A0019

    doubleClick(window, 2);
    QCOMPARE(ClipboardSeenElsewhere(), "|ICD10|A001");

    // Ctrl+Return hands off the current row's code, A000, even though column 2 is current.
    window.resultGrid()->setCurrentIndex(window.resultModel()->index(1, 2));
    QTest::keyClick(window.resultGrid(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(ClipboardSeenElsewhere(), "|ICD10|A000");
    // Still four rows: Ctrl+Return handed off rather than searching again.
    QCOMPARE(window.resultModel()->rowCount(), 4);

    QMenu *menu = openMenuOn(window, 3);
    QVERIFY(menu);
    // The hand-off item comes last and shows its Ctrl+Enter shortcut.
    QCOMPARE(menu->actions().last()->text(), "傳送代碼至問診作業\tCtrl+Enter");
    menu->actions().last()->trigger();
    menu->close();
    QCOMPARE(ClipboardSeenElsewhere(), "|ICD10|A0019");
}

QTEST_MAIN(TestSearchHandOff)
#include "test_searchhandoff.moc"
