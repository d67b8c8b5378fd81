#include "gui/modulewindow.h"
#include "gui/imagebutton.h"
#include "core/error.h"
#include "gui/radiogroup.h"
#include "db/codedatabase.h"
#include "search/resultstatus.h"
#include "search/searchfollower.h"
#include "search/searchresultmodel.h"
#include "search/searchwindow.h"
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

QStringList footer(const SearchWindow &form)
{
    return {form.footerCode()->text(), form.footerChineseName()->text(), form.footerEnglishName()->text()};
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
    std::unique_ptr<SearchWindow> m_form;
};

void TestSearchWindow::init()
{
    // Enough codes that a result of every code is fetched in parts.
    QVERIFY(OpenFixtureDatabase(SearchFixture + R"sql(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999)
INSERT INTO ICD10 SELECT printf('X%04d', i), '測試碼' || i, 'Test code ' || i, 'Y' FROM n;
)sql"));
    m_form = std::make_unique<SearchWindow>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestSearchWindow::cleanup()
{
    m_form.reset();
    CloseCodeDatabase();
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
    SearchWindow &form = *m_form;
    QWidget *target = control == "englishWordsField" ? static_cast<QWidget *>(form.englishWordsField())
                      : control == "resultGrid" ? static_cast<QWidget *>(form.resultGrid())
                                             : form.mostSpecificGroup()->buttons().first();
    form.codePrefixField()->setText("A00");
    QSignalSpy resets(form.resultModel(), &QAbstractItemModel::modelReset);
    KeySpy received(target);
    // An ignored key goes on to the parent: it was not swallowed on the way.
    KeySpy passedOn(target->parentWidget());

    QTest::keyClick(target, Qt::Key_Return);

    QCOMPARE(form.resultModel()->rowCount(), 4);
    QCOMPARE(resets.count(), 2); // closed once, opened once
    QCOMPARE(received.returns, 1);
    if (control == "englishWordsField")
        QCOMPARE(passedOn.returns, 1); // QLineEdit passes Enter on to the window
    else if (control == "mostSpecificGroup")
        QCOMPARE(passedOn.returns, 1);
}

void TestSearchWindow::typingOrChoosingRunsTheSearchAfterAPause()
{
    SearchWindow &form = *m_form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *follower = form.findChild<SearchFollower *>();
    QVERIFY(follower);
    QSignalSpy resets(form.resultModel(), &QAbstractItemModel::modelReset);

    form.codePrefixField()->setFocus();
    QTest::keyClicks(form.codePrefixField(), "A0");
    QTest::keyClick(form.codePrefixField(), Qt::Key_Left);
    QCOMPARE(resets.count(), 0); // not while typing
    QVERIFY(follower->isWaiting());
    QTRY_COMPARE(form.resultModel()->rowCount(), 4);
    QCOMPARE(resets.count(), 2);
    // The field keeps the focus and the cursor where it was.
    QCOMPARE(QApplication::focusWidget(), form.codePrefixField());
    QCOMPARE(form.codePrefixField()->cursorPosition(), 1);

    QTest::mouseClick(form.mostSpecificGroup()->buttons().at(1), Qt::LeftButton);
    QTRY_COMPARE(form.resultModel()->rowCount(), 2); // A000, A0019

    // Enter runs at once and the pending search is dropped.
    QTest::keyClick(form.codePrefixField(), Qt::Key_End);
    QTest::keyClicks(form.codePrefixField(), "01");
    QVERIFY(follower->isWaiting());
    QTest::keyClick(form.codePrefixField(), Qt::Key_Return);
    QVERIFY(!follower->isWaiting());
    QCOMPARE(form.resultModel()->rowCount(), 1); // A0019
}

void TestSearchWindow::showsTheCountOrWhatFoundNothing()
{
    SearchWindow &form = *m_form;
    const QString title = form.windowTitle();
    form.codePrefixField()->setText("   ");
    form.runSearch();
    QCOMPARE(form.windowTitle(), title + QStringLiteral("　共 1,032 筆"));
    auto *status = form.findChild<ResultStatus *>();
    QVERIFY(status && status->message()->isHidden());

    form.chineseWordsField()->setText("沒有這個詞");
    form.sexGroup()->setItemIndex(1);
    form.runSearch();
    QCOMPARE(form.windowTitle(), title + QStringLiteral("　共 0 筆"));
    QVERIFY(status->message()->isVisible());
    const QString message = status->message()->text();
    QVERIFY2(message.contains(QStringLiteral("「ICD10碼 (空白)」")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("「ICD10中文名稱 沒有這個詞」")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("「性別專用 男」")), qPrintable(message));

    form.codePrefixField()->clear();
    form.chineseWordsField()->clear();
    form.sexGroup()->setItemIndex(0);
    form.runSearch(); // no criterion: no count, no message
    QCOMPARE(form.windowTitle(), title);
    QVERIFY(status->message()->isHidden());
}

void TestSearchWindow::searchPictureRunsTheSearch()
{
    SearchWindow &form = *m_form;
    form.careEpisodeGroup()->setItemIndex(3);
    QTest::mouseClick(form.searchButton(), Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(form.resultModel()->rowCount(), 1);
    QCOMPARE(form.footerCode()->text(), "S52501S");
}

void TestSearchWindow::footerFollowsTheCurrentRow()
{
    SearchWindow &form = *m_form;
    QCOMPARE(footer(form), (QStringList{"", "", ""}));

    form.chineseWordsField()->setText("左");
    form.runSearch();
    QCOMPARE(form.resultGrid()->currentIndex().row(), 0);
    QCOMPARE(footer(form), (QStringList{"G8312", "影響左側優勢側之上肢單癱",
                                        "Monoplegia of upper limb affecting left dominant side"}));
    QTest::keyClick(form.resultGrid(), Qt::Key_Down);
    QCOMPARE(form.footerCode()->text(), "G8314");
    QTest::keyClick(form.resultGrid(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(form.footerCode()->text(), "S52502A");

    form.chineseWordsField()->setText("沒有這個詞");
    form.runSearch();
    QCOMPARE(footer(form), (QStringList{"", "", ""}));
    form.chineseWordsField()->clear();
    form.runSearch(); // no criterion: nothing runs and the result is gone
    QVERIFY(!form.resultModel()->isOpen());
    QCOMPARE(footer(form), (QStringList{"", "", ""}));
}

void TestSearchWindow::reopeningKeepsEverything()
{
    SearchWindow &form = *m_form;
    form.englishWordsField()->setText("radius");
    form.sideGroup()->setItemIndex(2);
    form.injuryKindGroup()->setItemIndex(7);
    form.runSearch();
    form.resultGrid()->setCurrentIndex(form.resultModel()->index(2, 1));
    QCOMPARE(form.footerCode()->text(), "S52501D");

    QSignalSpy closed(&form, &ModuleWindow::closed);
    QTest::mouseClick(form.closeButton(), Qt::LeftButton, {}, QPoint(30, 30));
    QVERIFY(!form.isVisible());
    QCOMPARE(closed.count(), 1);
    ShowWindowInFront(&form);
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.englishWordsField()->text(), "radius");
    QCOMPARE(form.sideGroup()->itemIndex(), 2);
    QCOMPARE(form.injuryKindGroup()->itemIndex(), 7);
    QCOMPARE(form.resultModel()->rowCount(), 4);
    QCOMPARE(form.resultGrid()->currentIndex().row(), 2);
    QCOMPARE(form.footerCode()->text(), "S52501D");
    QVERIFY(form.handOffButton()->isHidden()); // no consultation window here
}

void TestSearchWindow::tabVisitsTheControlsInOrder()
{
    SearchWindow &form = *m_form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.codePrefixField());
    form.bodyPartGroup()->setItemIndex(5);
    const QList<QWidget *> expected {form.icd9CodeField(),
                                     form.chineseWordsField(),
                                     form.icd9WordsField(),
                                     form.englishWordsField(),
                                     form.sexGroup()->buttons().at(0),
                                     form.sideGroup()->buttons().at(0),
                                     form.careEpisodeGroup()->buttons().at(0),
                                     form.bodyPartGroup()->buttons().at(5),
                                     form.injuryKindGroup()->buttons().at(0),
                                     form.mostSpecificGroup()->buttons().at(0),
                                     form.dominantSideGroup()->buttons().at(0),
                                     form.resultGrid()};
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() == expected.at(i), qPrintable(QString::number(i)));
    }
}

void TestSearchWindow::allCodesShowAtOnce()
{
    SearchWindow &form = *m_form;
    form.codePrefixField()->setText("    ");
    QTest::keyClick(form.codePrefixField(), Qt::Key_Return);
    QCOMPARE(form.resultModel()->rowCount(), 1032); // Ctrl+End reaches the last code
    QCOMPARE(form.footerCode()->text(), "A00");
    form.resultGrid()->setCurrentIndex(form.resultModel()->index(1031, 0));
    QCOMPARE(form.footerCode()->text(), "Z125");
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
    m_form = std::make_unique<SearchWindow>();
    SearchWindow &form = *m_form;
    CapturedMessages messages;
    QTest::qWait(20); // the index is built after the window, and fails quietly
    QVERIFY(messages.messages.isEmpty());
    form.codePrefixField()->setText("A");
    QVERIFY_THROWS_EXCEPTION(icd::Error, form.runSearch());
    QVERIFY(!form.resultModel()->isOpen());
    QCOMPARE(form.resultModel()->rowCount(), 0);
    QCOMPARE(footer(form), (QStringList{"", "", ""}));
}

QTEST_MAIN(TestSearchWindow)
#include "test_searchwindow.moc"
