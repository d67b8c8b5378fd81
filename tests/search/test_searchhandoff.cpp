#include "gui/codehandoff.h"
#include "gui/imagebutton.h"
#include "search/searchresultmodel.h"
#include "search/tform5.h"
#include "tests/support/x11windows.h"
#include "tests/search/searchfixture.h"
#include "tests/support/testsupport.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

class TestSearchHandOff final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pictureHiddenWithoutTheWindowAtStart();
    void handsOffTheCurrentRow();
};

void TestSearchHandOff::initTestCase()
{
    QVERIFY(OpenFixtureDatabase(SearchFixture));
}

void TestSearchHandOff::pictureHiddenWithoutTheWindowAtStart()
{
    TForm5 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.Image18->isVisible());
    const RunningProcess stub = StartConsultationStub(ConsultationCaption);
    QVERIFY(stub);
    form.hide();
    form.show();
    QVERIFY(!form.Image18->isVisible());
}

void TestSearchHandOff::handsOffTheCurrentRow()
{
    const RunningProcess stub = StartConsultationStub(ConsultationCaption);
    QVERIFY(stub);
    TForm5 form;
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

QTEST_MAIN(TestSearchHandOff)
#include "test_searchhandoff.moc"
