/*
 * Drives SearchWindow over the search fixture plus 1,000 generated codes, through keys, clicks and
 * direct calls. init builds a fresh database and window for each test, and cleanup destroys the
 * window before closing the database. The tests cover Enter and delayed searches through
 * SearchFollower, the count in the title and the nothing-found message, the footer following the
 * current row, reopening, tab order, fetching every row, and a statement that throws. KeySpy
 * counts Return presses that reach a widget without stopping them.
 */
#include "gui/modulewindow.h"
#include "gui/imagebutton.h"
#include "core/error.h"
#include "gui/radiogroup.h"
#include "db/codedatabase.h"
#include "search/resultstatus.h"
#include "search/searchfollower.h"
#include "search/searchresultmodel.h"
#include "search/codeindexservice.h"
#include "search/searchwindow.h"
#include "tests/search/searchfixture.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>

namespace {

// Sees the keys that reach an object.
class KeySpy final : public QObject {
public:
    explicit KeySpy(QObject *watched)
    {
        // The spy has no parent; it lives as a local in the test and counts only while it exists.
        watched->installEventFilter(this);
    }
    int returns = 0;

protected:
    // Returning false lets each key go on as usual, so the spy does not change what the window
    // sees.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return)
            ++returns;
        return false;
    }
};

// Code, Chinese name and English name from the footer labels, compared as one list.
QStringList footer(const SearchWindow &window)
{
    return {window.footerCode()->text(), window.footerChineseName()->text(), window.footerEnglishName()->text()};
}

} // namespace

class TestSearchWindow final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterRunsOneSearch_data();
    void enterRunsOneSearch();
    void typingOrChoosingRunsTheSearchAfterTheKeys();
    void showsTheCountOrWhatFoundNothing();
    void searchPictureRunsTheSearch();
    void footerFollowsTheCurrentRow();
    void reopeningKeepsEverything();
    void tabVisitsTheControlsInOrder();
    void allCodesShowAtOnce();
    void failingStatementLeavesTheGridEmpty();

private:
    // Declared before m_window, so it is destroyed after it; the window is given it at
    // construction in init.
    CodeIndexService m_codeIndex;
    std::unique_ptr<SearchWindow> m_window;
};

// The recursive CTE counts i from 0 to 999, adding X0000 to X0999: 32 + 1,000 = 1,032 codes.
void TestSearchWindow::init()
{
    // Enough codes that a result of every code is fetched in parts.
    QVERIFY(OpenFixtureDatabase(SearchFixture + R"sql(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999)
INSERT INTO ICD10 SELECT printf('X%04d', i), '測試碼' || i, 'Test code ' || i, 'Y' FROM n;
)sql"));
    m_window = std::make_unique<SearchWindow>(TestDatabase(), m_codeIndex, TestMessages());
    m_window->show();
    // Waiting for exposure so that keys and clicks reach a visible window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestSearchWindow::cleanup()
{
    // The window goes first, then the database is closed.
    m_window.reset();
    TestDatabase().close();
}

void TestSearchWindow::enterRunsOneSearch_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("text field") << "englishWordsField";
    QTest::newRow("radio group") << "mostSpecificGroup";
    QTest::newRow("grid") << "resultGrid";
}

void TestSearchWindow::enterRunsOneSearch()
{
    QFETCH(QString, control);
    SearchWindow &window = *m_window;
    // The radio group case sends Enter to its first button.
    QWidget *target = control == "englishWordsField" ? static_cast<QWidget *>(window.englishWordsField())
                      : control == "resultGrid" ? static_cast<QWidget *>(window.resultGrid())
                                             : window.mostSpecificGroup()->buttons().first();
    // Prefix "A00" matches A00, A000, A001 and A0019, so 4 rows.
    window.codePrefixField()->setText("A00");
    QSignalSpy resets(window.resultModel(), &QAbstractItemModel::modelReset);
    KeySpy received(target);
    // An ignored key goes on to the parent: it was not swallowed on the way.
    KeySpy passedOn(target->parentWidget());

    QTest::keyClick(target, Qt::Key_Return);

    QCOMPARE(window.resultModel()->rowCount(), 4);
    QCOMPARE(resets.count(), 2); // closed once, opened once
    QCOMPARE(received.returns, 1);
    if (control == "englishWordsField")
        QCOMPARE(passedOn.returns, 1); // QLineEdit passes Enter on to the window
    else if (control == "mostSpecificGroup")
        QCOMPARE(passedOn.returns, 1);
}

void TestSearchWindow::typingOrChoosingRunsTheSearchAfterTheKeys()
{
    SearchWindow &window = *m_window;
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The follower delays a search until typing pauses; isWaiting reports a pending search.
    auto *follower = window.findChild<SearchFollower *>();
    QVERIFY(follower);
    QSignalSpy resets(window.resultModel(), &QAbstractItemModel::modelReset);

    window.codePrefixField()->setFocus();
    QTest::keyClicks(window.codePrefixField(), "A0");
    // After "A0" the cursor is at 2; Left moves it to 1, which must survive the search.
    QTest::keyClick(window.codePrefixField(), Qt::Key_Left);
    QCOMPARE(resets.count(), 0); // not while typing
    QVERIFY(follower->isWaiting());
    // QTRY_COMPARE polls until the delayed search has run.
    QTRY_COMPARE(window.resultModel()->rowCount(), 4);
    QCOMPARE(resets.count(), 2);
    // The field keeps the focus and the cursor where it was.
    QCOMPARE(QApplication::focusWidget(), window.codePrefixField());
    QCOMPARE(window.codePrefixField()->cursorPosition(), 1);

    // Choosing a radio button also starts a delayed search, not an immediate one.
    QTest::mouseClick(window.mostSpecificGroup()->buttons().at(1), Qt::LeftButton);
    QTRY_COMPARE(window.resultModel()->rowCount(), 2); // A000, A0019

    // Enter runs at once and the pending search is dropped.
    QTest::keyClick(window.codePrefixField(), Qt::Key_End);
    QTest::keyClicks(window.codePrefixField(), "01");
    QVERIFY(follower->isWaiting());
    QTest::keyClick(window.codePrefixField(), Qt::Key_Return);
    QVERIFY(!follower->isWaiting());
    // Prefix "A001" with the most-specific choice leaves only A0019.
    QCOMPARE(window.resultModel()->rowCount(), 1); // A0019
}

void TestSearchWindow::showsTheCountOrWhatFoundNothing()
{
    SearchWindow &window = *m_window;
    const QString title = window.windowTitle();
    // A prefix of spaces matches all 1,032 codes, and the title shows the count with a thousands
    // separator.
    window.codePrefixField()->setText("   ");
    window.runSearch();
    QCOMPARE(window.windowTitle(), title + QStringLiteral("　共 1,032 筆"));
    auto *status = window.findChild<ResultStatus *>();
    QVERIFY(status && status->message()->isHidden());

    window.chineseWordsField()->setText("沒有這個詞");
    window.sexGroup()->setItemIndex(1);
    window.runSearch();
    QCOMPARE(window.windowTitle(), title + QStringLiteral("　共 0 筆"));
    QVERIFY(status->message()->isVisible());
    const QString message = status->message()->text();
    // The message names each criterion that was set, the code prefix of spaces included.
    QVERIFY2(message.contains(QStringLiteral("「ICD10碼 (空白)」")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("「ICD10中文名稱 沒有這個詞」")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("「性別專用 男」")), qPrintable(message));

    window.codePrefixField()->clear();
    window.chineseWordsField()->clear();
    window.sexGroup()->setItemIndex(0);
    window.runSearch(); // no criterion: no count, no message
    QCOMPARE(window.windowTitle(), title);
    QVERIFY(status->message()->isHidden());
}

void TestSearchWindow::searchPictureRunsTheSearch()
{
    SearchWindow &window = *m_window;
    window.careEpisodeGroup()->setItemIndex(3);
    // Care episode 3 selects S52501S alone; the click lands at (30, 30) inside the picture button.
    QTest::mouseClick(window.searchButton(), Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(window.resultModel()->rowCount(), 1);
    QCOMPARE(window.footerCode()->text(), "S52501S");
}

void TestSearchWindow::footerFollowsTheCurrentRow()
{
    SearchWindow &window = *m_window;
    // The footer is blank before any search.
    QCOMPARE(footer(window), (QStringList{"", "", ""}));

    window.chineseWordsField()->setText("左");
    window.runSearch();
    // A search makes row 0 current, so the footer shows its code at once.
    QCOMPARE(window.resultGrid()->currentIndex().row(), 0);
    QCOMPARE(footer(window), (QStringList{"G8312", "影響左側優勢側之上肢單癱",
                                        "Monoplegia of upper limb affecting left dominant side"}));
    QTest::keyClick(window.resultGrid(), Qt::Key_Down);
    QCOMPARE(window.footerCode()->text(), "G8314");
    // Ctrl+End moves to the last row of the three.
    QTest::keyClick(window.resultGrid(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(window.footerCode()->text(), "S52502A");

    window.chineseWordsField()->setText("沒有這個詞");
    window.runSearch();
    QCOMPARE(footer(window), (QStringList{"", "", ""}));
    window.chineseWordsField()->clear();
    window.runSearch(); // no criterion: nothing runs and the result is gone
    QVERIFY(!window.resultModel()->isOpen());
    QCOMPARE(footer(window), (QStringList{"", "", ""}));
}

void TestSearchWindow::reopeningKeepsEverything()
{
    SearchWindow &window = *m_window;
    window.englishWordsField()->setText("radius");
    // Together with "radius", these choices give 4 rows, and row 2 is S52501D.
    window.sideGroup()->setItemIndex(2);
    window.injuryKindGroup()->setItemIndex(7);
    window.runSearch();
    window.resultGrid()->setCurrentIndex(window.resultModel()->index(2, 1));
    QCOMPARE(window.footerCode()->text(), "S52501D");

    QSignalSpy closed(&window, &ModuleWindow::closed);
    // Closing hides the window and emits closed once; it is not destroyed, so the same object is
    // shown again.
    QTest::mouseClick(window.closeButton(), Qt::LeftButton, {}, QPoint(30, 30));
    QVERIFY(!window.isVisible());
    QCOMPARE(closed.count(), 1);
    ShowWindowInFront(&window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.englishWordsField()->text(), "radius");
    QCOMPARE(window.sideGroup()->itemIndex(), 2);
    QCOMPARE(window.injuryKindGroup()->itemIndex(), 7);
    QCOMPARE(window.resultModel()->rowCount(), 4);
    QCOMPARE(window.resultGrid()->currentIndex().row(), 2);
    QCOMPARE(window.footerCode()->text(), "S52501D");
    QVERIFY(window.handOffButton()->isHidden()); // no consultation window here
}

void TestSearchWindow::tabVisitsTheControlsInOrder()
{
    SearchWindow &window = *m_window;
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The code prefix field takes the focus when the window becomes active.
    QCOMPARE(QApplication::focusWidget(), window.codePrefixField());
    // A radio group's tab stop is its checked button, so after choosing 5 the focus goes to button
    // 5 of the body part group.
    window.bodyPartGroup()->setItemIndex(5);
    const QList<QWidget *> expected {window.icd9CodeField(),
                                     window.chineseWordsField(),
                                     window.icd9WordsField(),
                                     window.englishWordsField(),
                                     window.sexGroup()->buttons().at(0),
                                     window.sideGroup()->buttons().at(0),
                                     window.careEpisodeGroup()->buttons().at(0),
                                     window.bodyPartGroup()->buttons().at(5),
                                     window.injuryKindGroup()->buttons().at(0),
                                     window.mostSpecificGroup()->buttons().at(0),
                                     window.dominantSideGroup()->buttons().at(0),
                                     window.resultGrid()};
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() == expected.at(i), qPrintable(QString::number(i)));
    }
}

void TestSearchWindow::allCodesShowAtOnce()
{
    SearchWindow &window = *m_window;
    window.codePrefixField()->setText("    ");
    QTest::keyClick(window.codePrefixField(), Qt::Key_Return);
    // All 1,032 rows are there at once even though they are fetched in parts; the first row, A00,
    // is current.
    QCOMPARE(window.resultModel()->rowCount(), 1032); // Ctrl+End reaches the last code
    QCOMPARE(window.footerCode()->text(), "A00");
    window.resultGrid()->setCurrentIndex(window.resultModel()->index(1031, 0));
    // The X codes sort before Z, so row 1031 is Z125.
    QCOMPARE(window.footerCode()->text(), "Z125");
}

void TestSearchWindow::failingStatementLeavesTheGridEmpty()
{
    // A code table that fails to be read, for one code.
    m_window.reset();
    // In the view, reading ICD10_CNAME for Z99 calls json('{'), so a statement that reads it
    // fails.
    QVERIFY(OpenFixtureDatabase(R"sql(
DROP TABLE ICD10;
CREATE TABLE CODES (ICD10_NO TEXT COLLATE NOCASE, ICD10_CNAME TEXT, ICD10_ENAME TEXT, ICD10_FLAG TEXT);
INSERT INTO CODES VALUES ('A00', '霍亂', 'Cholera', 'N'), ('Z99', '', '', 'Y');
CREATE VIEW ICD10 AS SELECT ICD10_NO, CASE WHEN ICD10_NO = 'Z99' THEN json('{') ELSE ICD10_CNAME END
  AS ICD10_CNAME, ICD10_ENAME, ICD10_FLAG FROM CODES;
)sql"));
    // The old window was destroyed first, so the new one is the only one on the replaced database.
    m_window = std::make_unique<SearchWindow>(TestDatabase(), m_codeIndex, TestMessages());
    SearchWindow &window = *m_window;
    CapturedMessages messages;
    QTest::qWait(20); // the index is built after the window, and fails quietly
    QVERIFY(messages.messages.isEmpty());
    window.codePrefixField()->setText("A");
    // runSearch throws icd::Error, and the model is left closed, with no rows and a blank footer.
    QVERIFY_THROWS_EXCEPTION(icd::Error, window.runSearch());
    QVERIFY(!window.resultModel()->isOpen());
    QCOMPARE(window.resultModel()->rowCount(), 0);
    QCOMPARE(footer(window), (QStringList{"", "", ""}));
}

QTEST_MAIN(TestSearchWindow)
#include "test_searchwindow.moc"
