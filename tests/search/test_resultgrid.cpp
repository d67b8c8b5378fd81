/*
 * Drives the search window's result grid with real key presses, context-menu and tool-tip events
 * and screen grabs, checking navigation, copying, colouring, highlights, tips and clearing. Before
 * each test, init opens a fresh window on the search fixture plus a thousand generated codes,
 * X0000 to X0999. After each test, cleanup destroys that window before closing the database. A
 * test types into fields and calls runSearch, either directly or through search(), then reads the
 * model, the grid's current index and the footer. The helpers in the anonymous namespace query the
 * open database directly, sample pixel colours and deliver menu and tip events synchronously.
 */
#include "gui/nonleafcode.h"
#include "gui/radiogroup.h"
#include "db/codedatabase.h"
#include "search/resultcelldelegate.h"
#include "search/searchresultmodel.h"
#include "search/codeindexservice.h"
#include "search/searchwindow.h"
#include "tests/search/searchfixture.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolTip>

namespace {

// Enough codes that a result of every code is read in parts.
const QByteArray ManyCodes = SearchFixture + R"sql(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999)
INSERT INTO ICD10 SELECT printf('X%04d', i), '測試碼' || i, 'Test code ' || i, 'Y' FROM n;
)sql";

// Returns the first column of the first row as text, or an empty string when the statement fails
// or yields no row; a caller's toInt() then reads 0.
QString scalar(const QString &statement)
{
    QSqlQuery query(TestDatabase().connection());
    if (!query.exec(statement) || !query.next())
        return {};
    return query.value(0).toString();
}

// Mid grey: all channels within 8 of each other and red in [80, 160). For example, (128,128,128)
// passes, while (40,40,40) and white fail.
bool isGrey(const QColor &c)
{
    return std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8 && c.red() >= 80 && c.red() < 160;
}

// Blue must exceed red by more than 40 with red under 80. For example, (20,30,120) passes and
// (128,128,128) fails.
bool isNavy(const QColor &c)
{
    return c.blue() - c.red() > 40 && c.red() < 80;
}

// The darkest pixel of a cell, which is the ink of its text.
QColor inkOf(const QImage &grid, const QRect &cell)
{
    // Starting from white, a blank cell returns white, which neither isGrey nor isNavy accepts. On
    // ties in lightness, the first pixel found is kept.
    QColor darkest = Qt::white;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = grid.pixelColor(x, y);
            if (c.lightness() < darkest.lightness())
                darkest = c;
        }
    return darkest;
}

// Needs an exact pixel match, so it detects a flat fill colour, not anti-aliased text.
bool holdsColour(const QImage &grid, const QRect &cell, const QColor &colour)
{
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (grid.pixelColor(x, y) == colour)
                return true;
    return false;
}

QMenu *openMenuOn(QTableView *grid, int row)
{
    // Aims at the centre of column 1 of the row. The returned pointer is whatever popup is active
    // after the event is delivered, or null when none is.
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QString tipAt(QWidget *widget, const QPoint &at)
{
    // Any tip still shown from an earlier call is hidden and waited out first, so it cannot be
    // mistaken for this widget's answer.
    QToolTip::hideText();
    QTest::qWaitFor([] { return !QToolTip::isVisible(); });
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class TestResultGrid final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ctrlEndAndHomeReachTheLastAndFirstRow_data();
    void ctrlEndAndHomeReachTheLastAndFirstRow();
    void scrollBarEndShowsTheLastRows();
    void ctrlCCopiesTheCode();
    void contextMenuCopiesEachField_data();
    void contextMenuCopiesEachField();
    void ctrlEnterRunsNoSearch();
    void nonSpecificCodesAreGrey();
    void searchedWordsAreShown();
    void escapeClearsEveryCriterion();
    void icd9TipsOnTheFieldAndTheFooter();
    void downLeadsFromAnyFieldIntoTheGrid_data();
    void downLeadsFromAnyFieldIntoTheGrid();
    void rowsFoundThroughIcd9NameTheirIcd9Code();

private:
    void openWindow(const QString &database);
    void search(const QString &code);

    // A single index service serves every window of the run. Being declared before m_window, it is
    // also destroyed after it.
    CodeIndexService m_codeIndex;
    std::unique_ptr<SearchWindow> m_window;
};

void TestResultGrid::init()
{
    openWindow(FixtureDatabase(ManyCodes));
}

void TestResultGrid::cleanup()
{
    // The window goes before the database it was given is closed.
    m_window.reset();
    TestDatabase().close();
}

void TestResultGrid::openWindow(const QString &database)
{
    // Releases any earlier window before another database opens; the "full" data row replaces the
    // fixture window this way.
    m_window.reset();
    QCOMPARE(DatabaseOpenError(database), QString());
    m_window = std::make_unique<SearchWindow>(TestDatabase(), m_codeIndex, TestMessages());
    m_window->show();
    m_window->activateWindow();
    // QTest key clicks rely on an active window, so keyboard tests wait for activation here.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Sets only the code prefix. Other criteria keep whatever earlier steps typed.
void TestResultGrid::search(const QString &code)
{
    m_window->codePrefixField()->setText(code);
    m_window->runSearch();
}

void TestResultGrid::ctrlEndAndHomeReachTheLastAndFirstRow_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("column");
    // Four spaces trim to an empty prefix, so the pattern is just '%' and every code counts: the
    // fixture's codes plus the 1000 generated ones.
    QTest::newRow("every code, code column") << "fixture" << "    " << 0;
    QTest::newRow("every code, English column") << "fixture" << "    " << 2;
    QTest::newRow("full data, S codes") << "full" << "S" << 0;
}

void TestResultGrid::ctrlEndAndHomeReachTheLastAndFirstRow()
{
    QFETCH(QString, database);
    QFETCH(QString, code);
    QFETCH(int, column);
    if (database == "full") {
        if (FullDatabasePath().isEmpty())
            QSKIP("the full database was not built");
        openWindow(FullDatabasePath());
    }
    // The expected count and last code come straight from the table with LIKE, independently of
    // the window's own search. For example, "S" becomes 'S%'.
    const QString pattern = code.trimmed() + '%';
    const int total = scalar(QStringLiteral("SELECT COUNT(*) FROM ICD10 WHERE ICD10_NO LIKE '%1'").arg(pattern)).toInt();
    const QString last = scalar(
        QStringLiteral("SELECT ICD10_NO FROM ICD10 WHERE ICD10_NO LIKE '%1' ORDER BY ICD10_NO DESC LIMIT 1").arg(pattern));
    // Guards the premise: a result of 256 rows or fewer would not exercise a large result.
    QVERIFY(total > 256);

    SearchWindow &window = *m_window;
    search(code);
    QTableView *grid = window.resultGrid();
    grid->setFocus();
    // Starting at row 3 in the chosen column shows that Ctrl+End and Ctrl+Home move only the row
    // and keep the column.
    grid->setCurrentIndex(window.resultModel()->index(3, column));

    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    // After Ctrl+End the model must report every matching row, not just part of them.
    QCOMPARE(window.resultModel()->rowCount(), total);
    QCOMPARE(grid->currentIndex().row(), total - 1);
    QCOMPARE(grid->currentIndex().column(), column);
    QCOMPARE(window.footerCode()->text(), last);
    const QRect lastRow = grid->visualRect(grid->currentIndex());
    // The last row must lie wholly inside the viewport.
    QVERIFY(lastRow.top() >= 0 && lastRow.bottom() < grid->viewport()->height());

    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(grid->currentIndex().column(), column);
    // Ctrl+Home scrolls back so that row 0 sits at the top edge.
    QCOMPARE(grid->visualRect(grid->currentIndex()).top(), 0);
}

void TestResultGrid::scrollBarEndShowsTheLastRows()
{
    SearchWindow &window = *m_window;
    search("    ");
    QScrollBar *bar = window.resultGrid()->verticalScrollBar();

    // The thumb dragged to the bottom shows the last rows of all.
    bar->setSliderDown(true);
    // Setting the value while the slider is held down acts as a drag of the thumb to the bottom,
    // followed by its release.
    bar->setValue(bar->maximum());
    bar->setSliderDown(false);
    const int rows = window.resultModel()->rowCount();
    QCOMPARE(bar->value(), bar->maximum());
    // The row under a point two pixels above the viewport's bottom edge must be the model's last
    // row, so the bar's end and the data's end agree.
    QCOMPARE(window.resultGrid()->rowAt(window.resultGrid()->viewport()->height() - 2), rows - 1);
}

void TestResultGrid::ctrlCCopiesTheCode()
{
    SearchWindow &window = *m_window;
    search("A00");
    window.resultGrid()->setCurrentIndex(window.resultModel()->index(1, 2)); // the English name is current
    // With "before" preset, a copy that did nothing leaves it in place and the check fails.
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(window.resultGrid(), Qt::Key_C, Qt::ControlModifier);
    // Row 1 of the A00 result is A000; its code is copied even though column 2 is current.
    QCOMPARE(QGuiApplication::clipboard()->text(), "A000");
}

void TestResultGrid::contextMenuCopiesEachField_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("copied");
    // The action number is the menu position, and row 2 of the A00 result is A001.
    QTest::newRow("code") << 0 << "A001";
    QTest::newRow("Chinese name") << 1 << "霍亂弧菌01型El Tor生物型所致之霍亂";
    QTest::newRow("English name") << 2 << "Cholera due to Vibrio cholerae 01, biovar eltor";
}

void TestResultGrid::contextMenuCopiesEachField()
{
    QFETCH(int, action);
    SearchWindow &window = *m_window;
    search("A00");
    QGuiApplication::clipboard()->setText("before");

    QMenu *menu = openMenuOn(window.resultGrid(), 2);
    QVERIFY(menu);
    QCOMPARE(window.footerCode()->text(), "A001"); // the row under the mouse became current
    QStringList texts;
    for (QAction *each : menu->actions())
        texts << each->text();
    // No hand-off: no consultation window here.
    QCOMPARE(texts, (QStringList{"複製代碼\tCtrl+C", "複製中文名稱", "複製英文名稱"}));
    menu->actions().at(action)->trigger();
    // Closes the popup so it cannot linger into later steps.
    menu->close();
    QTEST(QGuiApplication::clipboard()->text(), "copied");
}

void TestResultGrid::ctrlEnterRunsNoSearch()
{
    SearchWindow &window = *m_window;
    search("A00");
    // Attached after the first search, the spy counts only resets caused by the key presses below.
    QSignalSpy resets(window.resultModel(), &QAbstractItemModel::modelReset);
    QTest::keyClick(window.resultGrid(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(window.codePrefixField(), Qt::Key_Enter, Qt::ControlModifier);
    // Ctrl with Return on the grid, and Ctrl with Enter on the code field, both run no search.
    QCOMPARE(resets.count(), 0);
    QTest::keyClick(window.resultGrid(), Qt::Key_Return);
    // A plain Return on the grid does search, and that search shows up as exactly two model
    // resets.
    QCOMPARE(resets.count(), 2);
}

void TestResultGrid::nonSpecificCodesAreGrey()
{
    SearchWindow &window = *m_window;
    search("A00"); // A00 N, A000 Y, A001 N, A0019 Y
    QTableView *grid = window.resultGrid();
    // Making row 3 current keeps the selection highlight off rows 0 to 2, which are sampled below.
    grid->setCurrentIndex(window.resultModel()->index(3, 0));
    const QImage shown = grid->viewport()->grab().toImage();
    // Each cell is inset one pixel per side to leave out grid lines, then scaled to the grab's
    // physical pixels. For example, at ratio 2 a cell at (10,20)-(50,40) samples (22,42)-(98,78).
    const auto cell = [&](int row, int column) {
        const QRect r = grid->visualRect(window.resultModel()->index(row, column));
        const qreal scale = shown.devicePixelRatio();
        return QRect((r.topLeft() + QPoint(1, 1)) * scale, (r.bottomRight() - QPoint(1, 1)) * scale)
            .intersected(shown.rect());
    };
    for (int column : {0, 1, 2}) {
        QVERIFY(isGrey(inkOf(shown, cell(0, column))));
        QVERIFY(isGrey(inkOf(shown, cell(2, column))));
        QVERIFY(isNavy(inkOf(shown, cell(1, column)))); // the window's navy
    }
    // On the selected row the grey is light, and readable on the navy.
    window.codePrefixField()->setText("A001");
    // After this search, row 0 (A001, marked N) is the selected row, and its code cell is scanned
    // for its lightest pixel.
    window.runSearch();
    const QImage selected = grid->viewport()->grab().toImage();
    QColor lightest = Qt::black;
    const QRect code = cell(0, 0);
    for (int y = code.top(); y <= code.bottom(); ++y)
        for (int x = code.left(); x <= code.right(); ++x)
            if (selected.pixelColor(x, y).lightness() > lightest.lightness())
                lightest = selected.pixelColor(x, y);
    // Lightness between 128 and 230 rules out both white and dark ink, and a red-to-blue gap under
    // 30 rules out a bluish tint.
    QVERIFY(lightest.lightness() > 128 && lightest.lightness() < 230 && std::abs(lightest.red() - lightest.blue()) < 30);

    const QPoint onA001 = grid->visualRect(window.resultModel()->index(0, 1)).center();
    QCOMPARE(tipAt(grid->viewport(), onA001), NonSpecificCodeTip);
    search("A0019");
    // Row 0 is now A0019, marked Y, so the same point shows no tip.
    QCOMPARE(tipAt(grid->viewport(), onA001), QString());
}

void TestResultGrid::searchedWordsAreShown()
{
    SearchWindow &window = *m_window;
    window.chineseWordsField()->setText("霍亂");
    window.englishWordsField()->setText("vibrio");
    window.runSearch();
    QTableView *grid = window.resultGrid();
    // Exactly three codes match both words.
    QCOMPARE(window.resultModel()->rowCount(), 3);
    const QImage shown = grid->viewport()->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    const auto cell = [&](int row, int column) {
        const QRect r = grid->visualRect(window.resultModel()->index(row, column));
        // Unlike the grey check, no inset is used, because only the presence of the fill colour
        // somewhere in the cell matters.
        return QRect(r.topLeft() * scale, r.bottomRight() * scale).intersected(shown.rect());
    };
    for (int row : {0, 1, 2}) { // selected and not
        // The code column is never highlighted; both name columns are.
        QVERIFY(!holdsColour(shown, cell(row, 0), MatchedWordGround));
        QVERIFY(holdsColour(shown, cell(row, 1), MatchedWordGround));
        QVERIFY(holdsColour(shown, cell(row, 2), MatchedWordGround));
    }
}

void TestResultGrid::escapeClearsEveryCriterion()
{
    SearchWindow &window = *m_window;
    search("A00");
    // Four rows confirm that a search ran before the criteria are cleared.
    QCOMPARE(window.resultModel()->rowCount(), 4);
    for (QLineEdit *field : {window.icd9CodeField(), window.codePrefixField(), window.chineseWordsField(),
                             window.englishWordsField(), window.icd9WordsField()})
        field->setText("x");
    const QList<RadioGroup *> groups {window.sexGroup(),         window.sideGroup(),       window.careEpisodeGroup(),
                                      window.bodyPartGroup(),    window.injuryKindGroup(), window.mostSpecificGroup(),
                                      window.dominantSideGroup()};
    // Moving each group to item 1 makes a reset back to 0 visible.
    for (RadioGroup *group : groups)
        group->setItemIndex(1);
    // Escape on the focused grid must clear every field and group, empty the result and footer,
    // and return focus to the code field.
    window.resultGrid()->setFocus();

    QTest::keyClick(window.resultGrid(), Qt::Key_Escape);
    for (QLineEdit *field : {window.icd9CodeField(), window.codePrefixField(), window.chineseWordsField(),
                             window.englishWordsField(), window.icd9WordsField()})
        QCOMPARE(field->text(), QString());
    for (RadioGroup *group : groups)
        QCOMPARE(group->itemIndex(), 0);
    QCOMPARE(window.resultModel()->rowCount(), 0);
    QCOMPARE(window.footerCode()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), window.codePrefixField());
}

void TestResultGrid::icd9TipsOnTheFieldAndTheFooter()
{
    SearchWindow &window = *m_window;
    window.icd9CodeField()->setText("250.00");
    window.runSearch();
    // The first row found through ICD-9 code 250.00 is E119.
    QCOMPARE(window.footerCode()->text(), "E119");
    QVERIFY(tipAt(window.icd9CodeField(), {5, 5}).contains("糖尿病，未提及併發症"));
    const QString footer = tipAt(window.footerCode(), {5, 5});
    QVERIFY(footer.contains("糖尿病，未提及併發症")); // the typed code's names
    QVERIFY(footer.contains("E119")); // and the codes that map to the row
    window.icd9CodeField()->setText("999");
    // Changing the text without searching changes the field's tip: an unknown code gives none.
    QCOMPARE(tipAt(window.icd9CodeField(), {5, 5}), QString());
}

void TestResultGrid::downLeadsFromAnyFieldIntoTheGrid_data()
{
    QTest::addColumn<int>("field");
    // The names follow the order of the fields array in the test below.
    const QStringList names{"ICD-10 code", "ICD-9 code", "Chinese name", "ICD-9 name", "English name"};
    for (int field = 0; field < names.size(); ++field)
        QTest::newRow(qPrintable(names[field])) << field;
}

void TestResultGrid::downLeadsFromAnyFieldIntoTheGrid()
{
    QFETCH(int, field);
    SearchWindow &window = *m_window;
    QLineEdit *fields[] = {window.codePrefixField(), window.icd9CodeField(), window.chineseWordsField(),
                           window.icd9WordsField(), window.englishWordsField()};
    QLineEdit *from = fields[field];

    // Nothing to go to yet: the field keeps the focus.
    from->setFocus();
    // Before any search the grid is empty, so Down has nowhere to go.
    QTest::keyClick(from, Qt::Key_Down);
    QVERIFY(from->hasFocus());

    search("A00"); // A00, A000, A001, A0019
    QSignalSpy resets(window.resultModel(), &QAbstractItemModel::modelReset);
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Down);
    QVERIFY(window.resultGrid()->hasFocus());
    QCOMPARE(window.resultGrid()->currentIndex().row(), 0);
    QCOMPARE(window.footerCode()->text(), "A00");
    QTest::keyClick(window.resultGrid(), Qt::Key_Down);
    QCOMPARE(window.footerCode()->text(), "A000");
    // Moving into the grid and down within it runs no search.
    QCOMPARE(resets.count(), 0);

    // Enter in the field still searches, and Down finds the first row again.
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Return);
    QVERIFY(resets.count() > 0);
    QTest::keyClick(from, Qt::Key_Down);
    // After the new search, Down lands on row 0 again, not on row 1 reached earlier.
    QCOMPARE(window.footerCode()->text(), "A00");
}

void TestResultGrid::rowsFoundThroughIcd9NameTheirIcd9Code()
{
    SearchWindow &window = *m_window;
    QTableView *grid = window.resultGrid();
    const auto tipOfRow = [&](int row) {
        // Reads the tip at the centre of column 1 of the given row.
        return tipAt(grid->viewport(), grid->visualRect(window.resultModel()->index(row, 1)).center());
    };
    window.icd9CodeField()->setText("813");
    // 813.41 maps to S52501A, which brings in its D and S; 813.51 maps to
    // S52501B, which brings in the same three.
    window.runSearch();
    QStringList codes;
    for (int row = 0; row < window.resultModel()->rowCount(); ++row)
        codes << window.resultModel()->text(row, "ICD10_NO");
    QCOMPARE(codes, (QStringList{"S52501A", "S52501D", "S52501S"}));
    const QString both = "由 ICD9 碼對應而來：\n813.41 橈骨下端閉鎖性骨折\n813.51 橈骨下端開放性骨折";
    // All three rows carry the same tip, naming both ICD-9 codes.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(tipOfRow(row), both);

    // Only the ICD-9 codes that begin as typed.
    window.icd9CodeField()->setText("813.4");
    window.runSearch();
    // With 813.4, S52501A still brings in its three siblings, but the tip names only 813.41.
    QCOMPARE(window.resultModel()->rowCount(), 3);
    QCOMPARE(tipOfRow(0), "由 ICD9 碼對應而來：\n813.41 橈骨下端閉鎖性骨折");
    // A search without an ICD-9 criterion shows no such tip.
    window.icd9CodeField()->clear();
    search("S52501A");
    QCOMPARE(tipOfRow(0), QString());
}

QTEST_MAIN(TestResultGrid)
#include "test_resultgrid.moc"
