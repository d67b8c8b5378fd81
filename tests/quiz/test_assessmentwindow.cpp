/*
 * Exercises AssessmentWindow as a user would. Each case writes a bank, builds the window with a
 * path, TestMessages() and a per-case integer, opens it, and clicks its pictures, box, label and
 * buttons with simulated mouse clicks. Assertions read the question label, answer labels and rows,
 * the report editor and the Assessment the window exposes, so the screen is checked against the
 * model behind it. Message boxes are caught by CapturedMessages, which counts how many errors
 * reach the user for missing files, unreadable keys and banks without questions.
 */
#include "gui/modulewindow.h"
#include "gui/imagebutton.h"
#include "tests/quiz/bankfixture.h"
#include "quiz/assessmentwindow.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

void open(AssessmentWindow &window)
{
    // The activation event is sent directly after show, so the window's activation handling runs
    // at once. The spy counts show that each open() emits activated once.
    window.show();
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &event);
}

void release(QWidget *widget)
{
    // Clicks at the widget's centre so that press and release both land inside it.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The answer picture of the right answer, or of a wrong one.
ImageButton *answerPicture(AssessmentWindow &window, bool right)
{
    const Assessment &quiz = window.assessment();
    const int key = quiz.bank().rightAnswerNumber(quiz.currentQuestionLine());
    // The right picture sits at index key - 1, while key % 4 picks a different one: key 4 gives
    // index 0, key 1 gives index 1, and so on, never the key's own.
    return window.answerButtons()[size_t(right ? key - 1 : key % 4)];
}

QString heading(const AssessmentWindow &window)
{
    // The heading is the text before the first line break, the question counter.
    return window.questionLabel()->text().section('\n', 0, 0);
}

bool answerRowsVisible(const AssessmentWindow &window)
{
    const auto &rows = window.answerRows();
    // True only when all rows are visible; a mix of visible and hidden rows passes neither this
    // check nor answerRowsHidden.
    return std::all_of(rows.begin(), rows.end(), [](const QFrame *row) { return row->isVisible(); });
}

bool answerRowsHidden(const AssessmentWindow &window)
{
    const auto &rows = window.answerRows();
    return std::all_of(rows.begin(), rows.end(), [](const QFrame *row) { return row->isHidden(); });
}

} // namespace

class TestAssessmentWindow final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstOpeningShowsTheFirstQuestion();
    void answersBackAndReport();
    void backOnTheFirstQuestionDoesNothing();
    void boxAndLabelStartNewTests();
    void closeAndReopenKeepsTheQuestion();
    void fontsByLength_data();
    void fontsByLength();
    void missingBankAtFirstOpening();
    void missingBankLaterKeepsTheTest();
    void badKeyAnsweredWrongly();
    void bankWithoutQuestions();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAssessmentWindow::init()
{
    // Qt Test runs init before each test function, so each case starts with an empty folder and
    // its own qa.txt.
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestAssessmentWindow::firstOpeningShowsTheFirstQuestion()
{
    // 12 blocks without the whole-bank box give a 10-question test.
    const QString path = WriteBank(*m_dir, NumberedBank(12));
    AssessmentWindow window(path, TestMessages(), 1);
    QCOMPARE(window.windowTitle(), QString("ICD-10評量測驗"));
    QCOMPARE(window.size(), QSize(712, 514));
    QSignalSpy activated(&window, &ModuleWindow::activated);
    open(window);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(heading(window), QString("問題1/10"));
    const Assessment &quiz = window.assessment();
    const int q = quiz.currentQuestionLine();
    // On screen the heading and question are joined by a plain line break, not the CR LF of
    // Assessment's label text.
    QCOMPARE(window.questionLabel()->text(), "問題1/10\n" + quiz.bank().questionText(q));
    // Label index 2 shows answer 3.
    QCOMPARE(window.answerLabels()[2]->text(), quiz.bank().screenAnswerText(q, 3));
    QVERIFY(answerRowsVisible(window));
    QVERIFY(window.reportText()->isHidden());
    QVERIFY(!window.wholeBankBox()->isChecked());
    QCOMPARE(window.answerRows()[1]->geometry(), QRect(21, 198, 601, 78));
}

void TestAssessmentWindow::answersBackAndReport()
{
    AssessmentWindow window(WriteBank(*m_dir, NumberedBank(12)), TestMessages(), 2);
    open(window);
    // A wrong answer to question 1; then a right answer to question 2 and two steps back return to
    // question 1.
    release(answerPicture(window, false));
    QCOMPARE(heading(window), QString("問題2/10"));
    release(answerPicture(window, true));
    release(window.previousButton());
    release(window.previousButton());
    QCOMPARE(heading(window), QString("問題1/10"));
    // Answering again replaces the wrong answer and moves on one question.
    release(answerPicture(window, true));
    QCOMPARE(heading(window), QString("問題2/10"));
    // Answering questions 2 to 10 right ends the test and brings up the report.
    for (int k = 2; k <= 10; ++k)
        release(answerPicture(window, true));

    QVERIFY(window.reportText()->isVisible());
    QVERIFY(answerRowsHidden(window));
    // In report mode the question label carries the verdict line and the answer rows are hidden.
    QCOMPARE(window.questionLabel()->text(), QString("恭喜滿分,您真是高手,評量分數為:100分"));
    // The editor shows the report lines split by plain line breaks.
    QVERIFY(window.reportText()->toPlainText().startsWith("10題全部答對\n★★★正確答題列表★★★\n問題1:第"));
    QVERIFY(!window.reportText()->isReadOnly());

    // From the report, back shows question 9 and its answers again.
    release(window.previousButton());
    QCOMPARE(heading(window), QString("問題9/10"));
    QVERIFY(window.reportText()->isHidden());
    QVERIFY(answerRowsVisible(window));
    // A wrong answer to question 9 and a right one to question 10 leave one wrong of ten, scoring
    // 90.
    release(answerPicture(window, false));
    release(answerPicture(window, true));
    QCOMPARE(window.questionLabel()->text(), QString("恭喜獲得高分,評量分數為:90分"));
    QVERIFY(window.reportText()->toPlainText().startsWith("答對9題\n答錯1題\n★★★答題錯誤列表★★★\n問題9:"));
}

void TestAssessmentWindow::backOnTheFirstQuestionDoesNothing()
{
    AssessmentWindow window(WriteBank(*m_dir, NumberedBank(12)), TestMessages(), 3);
    open(window);
    const QString text = window.questionLabel()->text();
    release(window.previousButton());
    // Back at question 1 changes neither the label nor the position.
    QCOMPARE(window.questionLabel()->text(), text);
    QCOMPARE(window.assessment().CurrentQuestion, 1);
}

void TestAssessmentWindow::boxAndLabelStartNewTests()
{
    AssessmentWindow window(WriteBank(*m_dir, NumberedBank(12)), TestMessages(), 4);
    open(window);
    // Two clicks on the first picture move the drawn test to question 3.
    release(window.answerButtons()[0]);
    release(window.answerButtons()[0]);
    QCOMPARE(heading(window), QString("問題3/10"));

    // Clicking the box checks it and starts a whole-bank test with all 12 questions in file order.
    release(window.wholeBankBox());
    QVERIFY(window.wholeBankBox()->isChecked());
    QCOMPARE(window.questionLabel()->text(), QString("問題1/12\n第1題"));
    release(window.answerButtons()[0]);
    QCOMPARE(window.questionLabel()->text(), QString("問題2/12\n第2題"));

    // Clicking the label beside the box unchecks it and starts a new drawn test at question 1 of
    // 10.
    release(window.wholeBankLabel());
    QVERIFY(!window.wholeBankBox()->isChecked());
    QCOMPARE(heading(window), QString("問題1/10"));

    release(window.answerButtons()[0]);
    // The new-test button also restarts at question 1 after an answer.
    release(window.newTestButton());
    QCOMPARE(heading(window), QString("問題1/10"));
}

void TestAssessmentWindow::closeAndReopenKeepsTheQuestion()
{
    AssessmentWindow window(WriteBank(*m_dir, NumberedBank(12)), TestMessages(), 5);
    QSignalSpy activated(&window, &ModuleWindow::activated);
    QSignalSpy closed(&window, &ModuleWindow::closed);
    open(window);
    for (int k = 1; k <= 3; ++k)
        release(window.answerButtons()[1]);
    const QString text = window.questionLabel()->text();
    QVERIFY(text.startsWith("問題4/10\n"));
    // Closing hides the window and emits closed once. Opening again emits activated a second time
    // and shows the same question, so closing keeps the test.
    release(window.closeButton());
    QVERIFY(window.isHidden());
    QCOMPARE(closed.count(), 1);
    open(window);
    QCOMPARE(window.questionLabel()->text(), text);
    QCOMPARE(activated.count(), 2);
}

void TestAssessmentWindow::fontsByLength_data()
{
    QTest::addColumn<int>("questionBytes");
    QTest::addColumn<int>("answerBytes");
    QTest::addColumn<int>("questionPixels");
    QTest::addColumn<int>("answerPixels");
    // The heading "問題1/1" and its line break add 9 bytes to the question.
    QTest::newRow("20 and 20 points") << 91 << 70 << 27 << 27;
    // Each row sits at a step edge: a 91-byte question and a 70-byte answer keep the largest font,
    // and one byte more steps each down. Pixel sizes match the points in the row names at 96 dots
    // per inch, for example 18 × 96 / 72 = 24.
    QTest::newRow("18 and 14 points") << 92 << 71 << 24 << 19;
    QTest::newRow("16 and 14 points") << 142 << 150 << 21 << 19;
    QTest::newRow("14 and 12 points") << 192 << 200 << 19 << 16;
    QTest::newRow("14 and 10 points") << 10000 << 201 << 19 << 13;
}

void TestAssessmentWindow::fontsByLength()
{
    QFETCH(int, questionBytes);
    QFETCH(int, answerBytes);
    QFETCH(int, questionPixels);
    QFETCH(int, answerPixels);
    // Double-byte text, and one ASCII letter where the count is odd.
    auto text = [](int bytes) { return QString(bytes / 2, QChar(u'字')) + QString(bytes % 2, 'a'); };
    // Only the first answer is long; the other three are one character each and keep 27 pixels.
    AssessmentWindow window(
        WriteBank(*m_dir, BankBlock(text(questionBytes), "1", {text(answerBytes), "乙", "丙", "丁"})), TestMessages(), 6);
    open(window);
    QCOMPARE(window.questionLabel()->font().pixelSize(), questionPixels);
    QCOMPARE(window.answerLabels()[0]->font().pixelSize(), answerPixels);
    QCOMPARE(window.answerLabels()[1]->font().pixelSize(), 27);
}

void TestAssessmentWindow::missingBankAtFirstOpening()
{
    // No file is written, so the path does not exist when the window opens.
    const QString path = m_dir->filePath("qa.txt");
    AssessmentWindow window(path, TestMessages(), 7);
    CapturedMessages captured;
    open(window);
    // Opening reports the missing file once, with the path in native separators, and leaves an
    // empty test and an empty label.
    QCOMPARE(captured.messages, QStringList{"Cannot open file " + QDir::toNativeSeparators(path)});
    QCOMPARE(window.assessment().TestLength, 0);
    QCOMPARE(window.questionLabel()->text(), QString());
    // Clicks on an empty test raise no further messages and show no report.
    release(window.answerButtons()[0]);
    release(window.previousButton());
    QCOMPARE(captured.messages.size(), 1);
    QVERIFY(window.reportText()->isHidden());

    // The house picture tries the bank again.
    WriteBank(*m_dir, NumberedBank(3));
    release(window.newTestButton());
    // The reloaded bank has 3 questions, so the test is 3 questions long.
    QCOMPARE(heading(window), QString("問題1/3"));
}

void TestAssessmentWindow::missingBankLaterKeepsTheTest()
{
    const QString path = WriteBank(*m_dir, NumberedBank(12));
    AssessmentWindow window(path, TestMessages(), 8);
    open(window);
    release(window.answerButtons()[0]);
    release(window.answerButtons()[0]);
    const QString text = window.questionLabel()->text();
    // The bank disappears mid-test, at question 3 of 10.
    QFile::remove(path);
    CapturedMessages captured;
    release(window.newTestButton());
    // The failed reload shows one message and keeps the running test, label and position; the next
    // answer still moves on to question 4.
    QCOMPARE(captured.messages, QStringList{"Cannot open file " + QDir::toNativeSeparators(path)});
    QCOMPARE(window.questionLabel()->text(), text);
    QCOMPARE(window.assessment().CurrentQuestion, 3);
    QCOMPARE(window.assessment().TestLength, 10);
    release(window.answerButtons()[0]);
    QCOMPARE(heading(window), QString("問題4/10"));
}

void TestAssessmentWindow::badKeyAnsweredWrongly()
{
    AssessmentWindow window(WriteBank(*m_dir, BankBlock("題目", "x", {"甲", "乙", "丙", "丁"})), TestMessages(), 9);
    open(window);
    CapturedMessages captured;
    // Answer 1 is wrong against key x, so building the report raises. The message is shown, the
    // report editor appears empty with the rows hidden, and the label keeps the question instead
    // of a verdict.
    release(window.answerButtons()[0]);
    QCOMPARE(captured.messages, QStringList{"'x' is not a valid integer value"});
    QVERIFY(window.reportText()->isVisible());
    QCOMPARE(window.reportText()->toPlainText(), QString());
    QVERIFY(answerRowsHidden(window));
    QCOMPARE(window.questionLabel()->text(), QString("問題1/1\n題目"));

    // A new test leaves the report view and shows the single question again without another
    // message.
    release(window.newTestButton());
    QVERIFY(window.reportText()->isHidden());
    QVERIFY(answerRowsVisible(window));
    QCOMPARE(window.questionLabel()->text(), QString("問題1/1\n題目"));
    QCOMPARE(captured.messages.size(), 1);
}

void TestAssessmentWindow::bankWithoutQuestions()
{
    // Neither line holds Q:, so the bank loads with no questions.
    AssessmentWindow window(WriteBank(*m_dir, Big5("只有說明\r\n沒有題目\r\n")), TestMessages(), 10);
    CapturedMessages captured;
    open(window);
    // Opening tries to show question 1 and reports the out-of-range error once; the answer rows
    // stay visible.
    QCOMPARE(captured.messages, QStringList{"List index out of bounds (0)"});
    QVERIFY(answerRowsVisible(window));
    // No picture click and no back click adds a message or brings up the report.
    for (QWidget *picture : window.answerButtons())
        release(picture);
    release(window.previousButton());
    QCOMPARE(captured.messages.size(), 1);
    QVERIFY(window.reportText()->isHidden());
}

int main(int argc, char **argv)
{
    // A full QApplication is used, unlike the GUI-less mains, because the cases create and click
    // widgets.
    QApplication application(argc, argv);
    TestAssessmentWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_assessmentwindow.moc"
