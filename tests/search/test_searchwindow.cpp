#include "gui/modulewindow.h"
#include "gui/imagebutton.h"
#include "core/error.h"
#include "gui/radiogroup.h"
#include "db/codedatabase.h"
#include "search/resultstatus.h"
#include "search/searchfollower.h"
#include "search/searchresultmodel.h"
#include "search/tform5.h"
#include "tests/search/searchfixture.h"
#include "tests/support/testsupport.h"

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
        watched->installEventFilter(this);
    }
    int returns = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return)
            ++returns;
        return false;
    }
};

QStringList footer(const TForm5 &form)
{
    return {form.DBText1->text(), form.DBText2->text(), form.DBText3->text()};
}

} // namespace

class TestSearchWindow final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterRunsOneSearch_data();
    void enterRunsOneSearch();
    void typingOrChoosingRunsTheSearchAfterAPause();
    void showsTheCountOrWhatFoundNothing();
    void searchPictureRunsTheSearch();
    void footerFollowsTheCurrentRow();
    void reopeningKeepsEverything();
    void tabVisitsTheControlsInOrder();
    void allCodesShowAtOnce();
    void failingStatementLeavesTheGridEmpty();

private:
    std::unique_ptr<TForm5> m_form;
};

void TestSearchWindow::init()
{
    // Enough codes that a result of every code is fetched in parts.
    QVERIFY(OpenFixtureDatabase(SearchFixture + R"sql(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999)
INSERT INTO ICD10 SELECT printf('X%04d', i), '測試碼' || i, 'Test code ' || i, 'Y' FROM n;
)sql"));
    m_form = std::make_unique<TForm5>(TestDatabase(), TestMessages());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestSearchWindow::cleanup()
{
    m_form.reset();
    TestDatabase().close();
}

void TestSearchWindow::enterRunsOneSearch_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("text field") << "Edit4";
    QTest::newRow("radio group") << "RadioGroup6";
    QTest::newRow("grid") << "DBGrid1";
}

void TestSearchWindow::enterRunsOneSearch()
{
    QFETCH(QString, control);
    TForm5 &form = *m_form;
    QWidget *target = control == "Edit4" ? static_cast<QWidget *>(form.Edit4)
                      : control == "DBGrid1" ? static_cast<QWidget *>(form.DBGrid1)
                                             : form.RadioGroup6->buttons().first();
    form.Edit2->setText("A00");
    QSignalSpy resets(form.ADOQuery1, &QAbstractItemModel::modelReset);
    KeySpy received(target);
    // An ignored key goes on to the parent: it was not swallowed on the way.
    KeySpy passedOn(target->parentWidget());

    QTest::keyClick(target, Qt::Key_Return);

    QCOMPARE(form.ADOQuery1->rowCount(), 4);
    QCOMPARE(resets.count(), 2); // closed once, opened once
    QCOMPARE(received.returns, 1);
    if (control == "Edit4")
        QCOMPARE(passedOn.returns, 1); // QLineEdit passes Enter on to the window
    else if (control == "RadioGroup6")
        QCOMPARE(passedOn.returns, 1);
}

void TestSearchWindow::typingOrChoosingRunsTheSearchAfterAPause()
{
    TForm5 &form = *m_form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *follower = form.findChild<SearchFollower *>();
    QVERIFY(follower);
    QSignalSpy resets(form.ADOQuery1, &QAbstractItemModel::modelReset);

    form.Edit2->setFocus();
    QTest::keyClicks(form.Edit2, "A0");
    QTest::keyClick(form.Edit2, Qt::Key_Left);
    QCOMPARE(resets.count(), 0); // not while typing
    QVERIFY(follower->isWaiting());
    QTRY_COMPARE(form.ADOQuery1->rowCount(), 4);
    QCOMPARE(resets.count(), 2);
    // The field keeps the focus and the cursor where it was.
    QCOMPARE(QApplication::focusWidget(), form.Edit2);
    QCOMPARE(form.Edit2->cursorPosition(), 1);

    QTest::mouseClick(form.RadioGroup6->buttons().at(1), Qt::LeftButton);
    QTRY_COMPARE(form.ADOQuery1->rowCount(), 2); // A000, A0019

    // Enter runs at once and the pending search is dropped.
    QTest::keyClick(form.Edit2, Qt::Key_End);
    QTest::keyClicks(form.Edit2, "01");
    QVERIFY(follower->isWaiting());
    QTest::keyClick(form.Edit2, Qt::Key_Return);
    QVERIFY(!follower->isWaiting());
    QCOMPARE(form.ADOQuery1->rowCount(), 1); // A0019
}

void TestSearchWindow::showsTheCountOrWhatFoundNothing()
{
    TForm5 &form = *m_form;
    const QString title = form.windowTitle();
    form.Edit2->setText("   ");
    form.Button1Click();
    QCOMPARE(form.windowTitle(), title + QStringLiteral("　共 1,032 筆"));
    auto *status = form.findChild<ResultStatus *>();
    QVERIFY(status && status->message()->isHidden());

    form.Edit3->setText("沒有這個詞");
    form.RadioGroup1->setItemIndex(1);
    form.Button1Click();
    QCOMPARE(form.windowTitle(), title + QStringLiteral("　共 0 筆"));
    QVERIFY(status->message()->isVisible());
    const QString message = status->message()->text();
    QVERIFY2(message.contains(QStringLiteral("「ICD10碼 (空白)」")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("「ICD10中文名稱 沒有這個詞」")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("「性別專用 男」")), qPrintable(message));

    form.Edit2->clear();
    form.Edit3->clear();
    form.RadioGroup1->setItemIndex(0);
    form.Button1Click(); // no criterion: no count, no message
    QCOMPARE(form.windowTitle(), title);
    QVERIFY(status->message()->isHidden());
}

void TestSearchWindow::searchPictureRunsTheSearch()
{
    TForm5 &form = *m_form;
    form.RadioGroup3->setItemIndex(3);
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(form.ADOQuery1->rowCount(), 1);
    QCOMPARE(form.DBText1->text(), "S52501S");
}

void TestSearchWindow::footerFollowsTheCurrentRow()
{
    TForm5 &form = *m_form;
    QCOMPARE(footer(form), (QStringList{"", "", ""}));

    form.Edit3->setText("左");
    form.Button1Click();
    QCOMPARE(form.DBGrid1->currentIndex().row(), 0);
    QCOMPARE(footer(form), (QStringList{"G8312", "影響左側優勢側之上肢單癱",
                                        "Monoplegia of upper limb affecting left dominant side"}));
    QTest::keyClick(form.DBGrid1, Qt::Key_Down);
    QCOMPARE(form.DBText1->text(), "G8314");
    QTest::keyClick(form.DBGrid1, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(form.DBText1->text(), "S52502A");

    form.Edit3->setText("沒有這個詞");
    form.Button1Click();
    QCOMPARE(footer(form), (QStringList{"", "", ""}));
    form.Edit3->clear();
    form.Button1Click(); // no criterion: nothing runs and the result is gone
    QVERIFY(!form.ADOQuery1->isOpen());
    QCOMPARE(footer(form), (QStringList{"", "", ""}));
}

void TestSearchWindow::reopeningKeepsEverything()
{
    TForm5 &form = *m_form;
    form.Edit4->setText("radius");
    form.RadioGroup2->setItemIndex(2);
    form.RadioGroup5->setItemIndex(7);
    form.Button1Click();
    form.DBGrid1->setCurrentIndex(form.ADOQuery1->index(2, 1));
    QCOMPARE(form.DBText1->text(), "S52501D");

    QSignalSpy closed(&form, &ModuleWindow::closed);
    QTest::mouseClick(form.Image13, Qt::LeftButton, {}, QPoint(30, 30));
    QVERIFY(!form.isVisible());
    QCOMPARE(closed.count(), 1);
    ShowWindowInFront(&form);
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.Edit4->text(), "radius");
    QCOMPARE(form.RadioGroup2->itemIndex(), 2);
    QCOMPARE(form.RadioGroup5->itemIndex(), 7);
    QCOMPARE(form.ADOQuery1->rowCount(), 4);
    QCOMPARE(form.DBGrid1->currentIndex().row(), 2);
    QCOMPARE(form.DBText1->text(), "S52501D");
    QVERIFY(form.Image18->isHidden()); // no consultation window here
}

void TestSearchWindow::tabVisitsTheControlsInOrder()
{
    TForm5 &form = *m_form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.Edit2);
    form.RadioGroup4->setItemIndex(5);
    const QList<QWidget *> expected{
        form.Edit1, form.Edit3, form.Edit5, form.Edit4,
        form.RadioGroup1->buttons().at(0), form.RadioGroup2->buttons().at(0), form.RadioGroup3->buttons().at(0),
        form.RadioGroup4->buttons().at(5), form.RadioGroup5->buttons().at(0), form.RadioGroup6->buttons().at(0),
        form.RadioGroup7->buttons().at(0), form.DBGrid1};
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() == expected.at(i), qPrintable(QString::number(i)));
    }
}

void TestSearchWindow::allCodesShowAtOnce()
{
    TForm5 &form = *m_form;
    form.Edit2->setText("    ");
    QTest::keyClick(form.Edit2, Qt::Key_Return);
    QCOMPARE(form.ADOQuery1->rowCount(), 1032); // Ctrl+End reaches the last code
    QCOMPARE(form.DBText1->text(), "A00");
    form.DBGrid1->setCurrentIndex(form.ADOQuery1->index(1031, 0));
    QCOMPARE(form.DBText1->text(), "Z125");
}

void TestSearchWindow::failingStatementLeavesTheGridEmpty()
{
    // A code table that fails to be read, for one code.
    m_form.reset();
    QVERIFY(OpenFixtureDatabase(R"sql(
DROP TABLE ICD10;
CREATE TABLE CODES (ICD10_NO TEXT COLLATE NOCASE, ICD10_CNAME TEXT, ICD10_ENAME TEXT, ICD10_FLAG TEXT);
INSERT INTO CODES VALUES ('A00', '霍亂', 'Cholera', 'N'), ('Z99', '', '', 'Y');
CREATE VIEW ICD10 AS SELECT ICD10_NO, CASE WHEN ICD10_NO = 'Z99' THEN json('{') ELSE ICD10_CNAME END
  AS ICD10_CNAME, ICD10_ENAME, ICD10_FLAG FROM CODES;
)sql"));
    m_form = std::make_unique<TForm5>(TestDatabase(), TestMessages());
    TForm5 &form = *m_form;
    CapturedMessages messages;
    QTest::qWait(20); // the index is built after the window, and fails quietly
    QVERIFY(messages.messages.isEmpty());
    form.Edit2->setText("A");
    QVERIFY_THROWS_EXCEPTION(icd::Error, form.Button1Click());
    QVERIFY(!form.ADOQuery1->isOpen());
    QCOMPARE(form.ADOQuery1->rowCount(), 0);
    QCOMPARE(footer(form), (QStringList{"", "", ""}));
}

QTEST_MAIN(TestSearchWindow)
#include "test_searchwindow.moc"
