#include "gui/codehandoff.h"
#include "gui/imagebutton.h"
#include "search/searchresultmodel.h"
#include "search/tform5.h"
#include "tests/support/x11windows.h"
#include "tests/search/searchfixture.h"
#include "tests/support/testsupport.h"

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

QPoint rowCentre(const TForm5 &form, int row)
{
    return form.DBGrid1->visualRect(form.ADOQuery1->index(row, 1)).center();
}

// A double-click as the system delivers it: a click, then the second press.
void doubleClick(TForm5 &form, int row)
{
    QTest::mouseClick(form.DBGrid1->viewport(), Qt::LeftButton, {}, rowCentre(form, row));
    QTest::mouseDClick(form.DBGrid1->viewport(), Qt::LeftButton, {}, rowCentre(form, row));
}

QMenu *openMenuOn(TForm5 &form, int row)
{
    const QPoint at = rowCentre(form, row);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, form.DBGrid1->viewport()->mapToGlobal(at));
    QApplication::sendEvent(form.DBGrid1->viewport(), &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

void TestSearchHandOff::initTestCase()
{
    QVERIFY(OpenFixtureDatabase(SearchFixture));
}

void TestSearchHandOff::pictureHiddenWithoutTheWindowAtStart()
{
    TForm5 form(TestDatabase(), TestMessages());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.Image18->isVisible());
    const RunningProcess stub = StartConsultationStub(ConsultationCaption);
    QVERIFY(stub);
    form.hide();
    form.show();
    QVERIFY(!form.Image18->isVisible());

    // Nor does the grid hand off: the window was not there at start.
    form.Edit2->setText("A00");
    form.Button1Click();
    QGuiApplication::clipboard()->setText("before");
    doubleClick(form, 1);
    QTest::keyClick(form.DBGrid1, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(ClipboardSeenElsewhere(), "before");
    QMenu *menu = openMenuOn(form, 1);
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 3);
    menu->close();
}

void TestSearchHandOff::handsOffTheCurrentRow()
{
    const RunningProcess stub = StartConsultationStub(ConsultationCaption);
    QVERIFY(stub);
    TForm5 form(TestDatabase(), TestMessages());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.Image18->isVisible());
    const QPoint centre(15, 15);

    QGuiApplication::clipboard()->setText("before");
    QTest::mouseClick(form.Image18, Qt::LeftButton, {}, centre); // no search yet
    QCOMPARE(ClipboardSeenElsewhere(), "before");
    form.Edit2->setText("nothing");
    form.Button1Click();
    QTest::mouseClick(form.Image18, Qt::LeftButton, {}, centre); // nothing found
    QCOMPARE(ClipboardSeenElsewhere(), "before");

    form.Edit2->setText("A00");
    QTest::keyClick(form.Edit2, Qt::Key_Return);
    QTest::keyClick(form.DBGrid1, Qt::Key_Down);
    QTest::mouseClick(form.Image18, Qt::LeftButton, {}, centre);
    QCOMPARE(ClipboardSeenElsewhere(), "|ICD10|A000");
}

void TestSearchHandOff::handsOffFromTheGrid()
{
    const RunningProcess stub = StartConsultationStub(ConsultationCaption);
    QVERIFY(stub);
    TForm5 form(TestDatabase(), TestMessages());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Edit2->setText("A00");
    form.Button1Click(); // A00, A000, A001, A0019

    doubleClick(form, 2);
    QCOMPARE(ClipboardSeenElsewhere(), "|ICD10|A001");

    form.DBGrid1->setCurrentIndex(form.ADOQuery1->index(1, 2));
    QTest::keyClick(form.DBGrid1, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(ClipboardSeenElsewhere(), "|ICD10|A000");
    QCOMPARE(form.ADOQuery1->rowCount(), 4);

    QMenu *menu = openMenuOn(form, 3);
    QVERIFY(menu);
    QCOMPARE(menu->actions().last()->text(), "傳送代碼至問診作業\tCtrl+Enter");
    menu->actions().last()->trigger();
    menu->close();
    QCOMPARE(ClipboardSeenElsewhere(), "|ICD10|A0019");
}

QTEST_MAIN(TestSearchHandOff)
#include "test_searchhandoff.moc"
