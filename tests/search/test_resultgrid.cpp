#include "gui/nonleafcode.h"
#include "gui/radiogroup.h"
#include "db/codedatabase.h"
#include "search/resultcelldelegate.h"
#include "search/searchresultmodel.h"
#include "search/tform5.h"
#include "tests/search/searchfixture.h"
#include "tests/support/testsupport.h"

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

QString scalar(const QString &statement)
{
    QSqlQuery query(CodeDatabase());
    if (!query.exec(statement) || !query.next())
        return {};
    return query.value(0).toString();
}

bool isGrey(const QColor &c)
{
    return std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8 && c.red() >= 80 && c.red() < 160;
}

bool isNavy(const QColor &c)
{
    return c.blue() - c.red() > 40 && c.red() < 80;
}

// The darkest pixel of a cell, which is the ink of its text.
QColor inkOf(const QImage &grid, const QRect &cell)
{
    QColor darkest = Qt::white;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = grid.pixelColor(x, y);
            if (c.lightness() < darkest.lightness())
                darkest = c;
        }
    return darkest;
}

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
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QString tipAt(QWidget *widget, const QPoint &at)
{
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

    std::unique_ptr<TForm5> m_form;
};

void TestResultGrid::init()
{
    openWindow(FixtureDatabase(ManyCodes));
}

void TestResultGrid::cleanup()
{
    m_form.reset();
    CloseCodeDatabase();
}

void TestResultGrid::openWindow(const QString &database)
{
    m_form.reset();
    QCOMPARE(DatabaseOpenError(database), QString());
    m_form = std::make_unique<TForm5>();
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestResultGrid::search(const QString &code)
{
    m_form->Edit2->setText(code);
    m_form->Button1Click();
}

void TestResultGrid::ctrlEndAndHomeReachTheLastAndFirstRow_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("column");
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
    const QString pattern = code.trimmed() + '%';
    const int total = scalar(QStringLiteral("SELECT COUNT(*) FROM ICD10 WHERE ICD10_NO LIKE '%1'").arg(pattern)).toInt();
    const QString last = scalar(
        QStringLiteral("SELECT ICD10_NO FROM ICD10 WHERE ICD10_NO LIKE '%1' ORDER BY ICD10_NO DESC LIMIT 1").arg(pattern));
    QVERIFY(total > 256);

    TForm5 &form = *m_form;
    search(code);
    QTableView *grid = form.DBGrid1;
    grid->setFocus();
    grid->setCurrentIndex(form.ADOQuery1->index(3, column));

    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(form.ADOQuery1->rowCount(), total);
    QCOMPARE(grid->currentIndex().row(), total - 1);
    QCOMPARE(grid->currentIndex().column(), column);
    QCOMPARE(form.DBText1->text(), last);
    const QRect lastRow = grid->visualRect(grid->currentIndex());
    QVERIFY(lastRow.top() >= 0 && lastRow.bottom() < grid->viewport()->height());

    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(grid->currentIndex().column(), column);
    QCOMPARE(grid->visualRect(grid->currentIndex()).top(), 0);
}

void TestResultGrid::scrollBarEndShowsTheLastRows()
{
    TForm5 &form = *m_form;
    search("    ");
    QScrollBar *bar = form.DBGrid1->verticalScrollBar();

    // The thumb dragged to the bottom shows the last rows of all.
    bar->setSliderDown(true);
    bar->setValue(bar->maximum());
    bar->setSliderDown(false);
    const int rows = form.ADOQuery1->rowCount();
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(form.DBGrid1->rowAt(form.DBGrid1->viewport()->height() - 2), rows - 1);
}

void TestResultGrid::ctrlCCopiesTheCode()
{
    TForm5 &form = *m_form;
    search("A00");
    form.DBGrid1->setCurrentIndex(form.ADOQuery1->index(1, 2)); // the English name is current
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(form.DBGrid1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), "A000");
}

void TestResultGrid::contextMenuCopiesEachField_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("copied");
    QTest::newRow("code") << 0 << "A001";
    QTest::newRow("Chinese name") << 1 << "霍亂弧菌01型El Tor生物型所致之霍亂";
    QTest::newRow("English name") << 2 << "Cholera due to Vibrio cholerae 01, biovar eltor";
}

void TestResultGrid::contextMenuCopiesEachField()
{
    QFETCH(int, action);
    TForm5 &form = *m_form;
    search("A00");
    QGuiApplication::clipboard()->setText("before");

    QMenu *menu = openMenuOn(form.DBGrid1, 2);
    QVERIFY(menu);
    QCOMPARE(form.DBText1->text(), "A001"); // the row under the mouse became current
    QStringList texts;
    for (QAction *each : menu->actions())
        texts << each->text();
    // No hand-off: no consultation window here.
    QCOMPARE(texts, (QStringList{"複製代碼\tCtrl+C", "複製中文名稱", "複製英文名稱"}));
    menu->actions().at(action)->trigger();
    menu->close();
    QTEST(QGuiApplication::clipboard()->text(), "copied");
}

void TestResultGrid::ctrlEnterRunsNoSearch()
{
    TForm5 &form = *m_form;
    search("A00");
    QSignalSpy resets(form.ADOQuery1, &QAbstractItemModel::modelReset);
    QTest::keyClick(form.DBGrid1, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(form.Edit2, Qt::Key_Enter, Qt::ControlModifier);
    QCOMPARE(resets.count(), 0);
    QTest::keyClick(form.DBGrid1, Qt::Key_Return);
    QCOMPARE(resets.count(), 2);
}

void TestResultGrid::nonSpecificCodesAreGrey()
{
    TForm5 &form = *m_form;
    search("A00"); // A00 N, A000 Y, A001 N, A0019 Y
    QTableView *grid = form.DBGrid1;
    grid->setCurrentIndex(form.ADOQuery1->index(3, 0));
    const QImage shown = grid->viewport()->grab().toImage();
    const auto cell = [&](int row, int column) {
        const QRect r = grid->visualRect(form.ADOQuery1->index(row, column));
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
    form.Edit2->setText("A001");
    form.Button1Click();
    const QImage selected = grid->viewport()->grab().toImage();
    QColor lightest = Qt::black;
    const QRect code = cell(0, 0);
    for (int y = code.top(); y <= code.bottom(); ++y)
        for (int x = code.left(); x <= code.right(); ++x)
            if (selected.pixelColor(x, y).lightness() > lightest.lightness())
                lightest = selected.pixelColor(x, y);
    QVERIFY(lightest.lightness() > 128 && lightest.lightness() < 230 && std::abs(lightest.red() - lightest.blue()) < 30);

    const QPoint onA001 = grid->visualRect(form.ADOQuery1->index(0, 1)).center();
    QCOMPARE(tipAt(grid->viewport(), onA001), NonSpecificCodeTip);
    search("A0019");
    QCOMPARE(tipAt(grid->viewport(), onA001), QString());
}

void TestResultGrid::searchedWordsAreShown()
{
    TForm5 &form = *m_form;
    form.Edit3->setText("霍亂");
    form.Edit4->setText("vibrio");
    form.Button1Click();
    QTableView *grid = form.DBGrid1;
    QCOMPARE(form.ADOQuery1->rowCount(), 3);
    const QImage shown = grid->viewport()->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    const auto cell = [&](int row, int column) {
        const QRect r = grid->visualRect(form.ADOQuery1->index(row, column));
        return QRect(r.topLeft() * scale, r.bottomRight() * scale).intersected(shown.rect());
    };
    for (int row : {0, 1, 2}) { // selected and not
        QVERIFY(!holdsColour(shown, cell(row, 0), MatchedWordGround));
        QVERIFY(holdsColour(shown, cell(row, 1), MatchedWordGround));
        QVERIFY(holdsColour(shown, cell(row, 2), MatchedWordGround));
    }
}

void TestResultGrid::escapeClearsEveryCriterion()
{
    TForm5 &form = *m_form;
    search("A00");
    QCOMPARE(form.ADOQuery1->rowCount(), 4);
    for (QLineEdit *field : {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5})
        field->setText("x");
    const QList<RadioGroup *> groups{form.RadioGroup1, form.RadioGroup2, form.RadioGroup3, form.RadioGroup4,
                                     form.RadioGroup5, form.RadioGroup6, form.RadioGroup7};
    for (RadioGroup *group : groups)
        group->setItemIndex(1);
    form.DBGrid1->setFocus();

    QTest::keyClick(form.DBGrid1, Qt::Key_Escape);
    for (QLineEdit *field : {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5})
        QCOMPARE(field->text(), QString());
    for (RadioGroup *group : groups)
        QCOMPARE(group->itemIndex(), 0);
    QCOMPARE(form.ADOQuery1->rowCount(), 0);
    QCOMPARE(form.DBText1->text(), QString());
    QCOMPARE(QApplication::focusWidget(), form.Edit2);
}

void TestResultGrid::icd9TipsOnTheFieldAndTheFooter()
{
    TForm5 &form = *m_form;
    form.Edit1->setText("250.00");
    form.Button1Click();
    QCOMPARE(form.DBText1->text(), "E119");
    QVERIFY(tipAt(form.Edit1, {5, 5}).contains("糖尿病，未提及併發症"));
    const QString footer = tipAt(form.DBText1, {5, 5});
    QVERIFY(footer.contains("糖尿病，未提及併發症")); // the typed code's names
    QVERIFY(footer.contains("E119")); // and the codes that map to the row
    form.Edit1->setText("999");
    QCOMPARE(tipAt(form.Edit1, {5, 5}), QString());
}

void TestResultGrid::downLeadsFromAnyFieldIntoTheGrid_data()
{
    QTest::addColumn<int>("field");
    const QStringList names{"ICD-10 code", "ICD-9 code", "Chinese name", "ICD-9 name", "English name"};
    for (int field = 0; field < names.size(); ++field)
        QTest::newRow(qPrintable(names[field])) << field;
}

void TestResultGrid::downLeadsFromAnyFieldIntoTheGrid()
{
    QFETCH(int, field);
    TForm5 &form = *m_form;
    QLineEdit *fields[] = {form.Edit2, form.Edit1, form.Edit3, form.Edit5, form.Edit4};
    QLineEdit *from = fields[field];

    // Nothing to go to yet: the field keeps the focus.
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Down);
    QVERIFY(from->hasFocus());

    search("A00"); // A00, A000, A001, A0019
    QSignalSpy resets(form.ADOQuery1, &QAbstractItemModel::modelReset);
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Down);
    QVERIFY(form.DBGrid1->hasFocus());
    QCOMPARE(form.DBGrid1->currentIndex().row(), 0);
    QCOMPARE(form.DBText1->text(), "A00");
    QTest::keyClick(form.DBGrid1, Qt::Key_Down);
    QCOMPARE(form.DBText1->text(), "A000");
    QCOMPARE(resets.count(), 0);

    // Enter in the field still searches, and Down finds the first row again.
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Return);
    QVERIFY(resets.count() > 0);
    QTest::keyClick(from, Qt::Key_Down);
    QCOMPARE(form.DBText1->text(), "A00");
}

void TestResultGrid::rowsFoundThroughIcd9NameTheirIcd9Code()
{
    TForm5 &form = *m_form;
    QTableView *grid = form.DBGrid1;
    const auto tipOfRow = [&](int row) {
        return tipAt(grid->viewport(), grid->visualRect(form.ADOQuery1->index(row, 1)).center());
    };
    form.Edit1->setText("813");
    // 813.41 maps to S52501A, which brings in its D and S; 813.51 maps to
    // S52501B, which brings in the same three.
    form.Button1Click();
    QStringList codes;
    for (int row = 0; row < form.ADOQuery1->rowCount(); ++row)
        codes << form.ADOQuery1->text(row, "ICD10_NO");
    QCOMPARE(codes, (QStringList{"S52501A", "S52501D", "S52501S"}));
    const QString both = "由 ICD9 碼對應而來：\n813.41 橈骨下端閉鎖性骨折\n813.51 橈骨下端開放性骨折";
    for (int row = 0; row < 3; ++row)
        QCOMPARE(tipOfRow(row), both);

    // Only the ICD-9 codes that begin as typed.
    form.Edit1->setText("813.4");
    form.Button1Click();
    QCOMPARE(form.ADOQuery1->rowCount(), 3);
    QCOMPARE(tipOfRow(0), "由 ICD9 碼對應而來：\n813.41 橈骨下端閉鎖性骨折");
    // A search without an ICD-9 criterion shows no such tip.
    form.Edit1->clear();
    search("S52501A");
    QCOMPARE(tipOfRow(0), QString());
}

QTEST_MAIN(TestResultGrid)
#include "test_resultgrid.moc"
