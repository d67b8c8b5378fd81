/*
 * Drives a TForm4 quiz window with simulated clicks on its pictures, check box and label, then
 * checks the question heading, answer rows, report memo, fonts and messages that result. Before
 * each test, init makes a fresh temporary directory for that test to write its question bank into.
 * Each test then builds a window on the bank and opens it through open, which is when the bank is
 * first read. answerPicture uses the assessment's current question line and right-answer number to
 * choose a picture, so a test can answer right or wrong without knowing the drawn order of
 * questions.
 */
#include "gui/modulewindow.h"
#include "gui/imagebutton.h"
#include "bankfixture.h"
#include "quiz/tform4.h"
#include "tests/support/testsupport.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

namespace {

// Shows the window and sends the activation event straight to it, so activation handling runs
// without waiting for the window system to focus the window; the tests count one
// ModuleWindow::activated signal per call.
void open(TForm4 &window)
{
    window.show();
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &event);
}

void release(QWidget *widget)
{
    // Clicks at the centre of the widget's own rectangle, so both press and release land inside
    // it.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The answer picture of the right answer, or of a wrong one.
ImageButton *answerPicture(TForm4 &window, bool right)
{
    const Assessment &quiz = window.assessment();
    // The right-answer number is 1-based, from 1 to 4.
    const int key = quiz.bank().rightAnswerNumber(quiz.currentQuestionLine());
    ImageButton *pictures[] = {window.ImageA1, window.ImageA2, window.ImageA3, window.ImageA4};
    // A right answer takes picture key - 1. A wrong one takes key % 4, the next picture round: key
    // 4 gives ImageA1 and key 1 gives ImageA2, so it never equals the right picture for keys 1 to
    // 4.
    return pictures[right ? key - 1 : key % 4];
}

QString heading(const TForm4 &window)
{
    // Only the first line of the question label, such as "問題3/10", without the question text under
    // it.
    return window.LabelQ->text().section('\n', 0, 0);
}

bool answerRowsVisible(const TForm4 &window)
{
    return window.Panel6->isVisible() && window.Panel4->isVisible() && window.Panel3->isVisible()
           && window.Panel5->isVisible();
}

bool answerRowsHidden(const TForm4 &window)
{
    // isHidden is true only for widgets hidden themselves, not for ones inside a hidden parent.
    // Both helpers demand all four panels, so a mixed state fails both.
    return window.Panel6->isHidden() && window.Panel4->isHidden() && window.Panel3->isHidden()
           && window.Panel5->isHidden();
}

} // namespace

class TestTForm4 final : public QObject {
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
    // Replaced in init before every test, so each test writes its bank into an empty directory and
    // the previous directory is destroyed with its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTForm4::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestTForm4::firstOpeningShowsTheFirstQuestion()
{
    // A twelve-question bank, of which a normal test asks ten, hence the heading "問題1/10".
    const QString path = WriteBank(*m_dir, NumberedBank(12));
    TForm4 window(path, TestMessages(), 1);
    QCOMPARE(window.windowTitle(), QString("ICD-10評量測驗"));
    QCOMPARE(window.size(), QSize(712, 514));
    QSignalSpy activated(&window, &ModuleWindow::activated);
    open(window);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(heading(window), QString("問題1/10"));
    const Assessment &quiz = window.assessment();
    const int q = quiz.currentQuestionLine();
    QCOMPARE(window.LabelQ->text(), "問題1/10\n" + quiz.bank().questionText(q));
    QCOMPARE(window.LabelA3->text(), quiz.bank().screenAnswerText(q, 3));
    QVERIFY(answerRowsVisible(window));
    QVERIFY(window.Memo1->isHidden());
    QVERIFY(!window.CheckBox1->isChecked());
    QCOMPARE(window.Panel4->geometry(), QRect(21, 198, 601, 78));
}

void TestTForm4::answersBackAndReport()
{
    // Trace: a wrong answer on question 1, a right one on question 2, then back twice returns to
    // question 1. The right answer there replaces the wrong one, and nine more right answers end
    // on a full score.
    TForm4 window(WriteBank(*m_dir, NumberedBank(12)), TestMessages(), 2);
    open(window);
    release(answerPicture(window, false));
    QCOMPARE(heading(window), QString("問題2/10"));
    release(answerPicture(window, true));
    // Image2 is the back picture.
    release(window.Image2);
    release(window.Image2);
    QCOMPARE(heading(window), QString("問題1/10"));
    // Answering again replaces the wrong answer and moves on one question.
    release(answerPicture(window, true));
    QCOMPARE(heading(window), QString("問題2/10"));
    for (int k = 2; k <= 10; ++k)
        release(answerPicture(window, true));

    QVERIFY(window.Memo1->isVisible());
    QVERIFY(answerRowsHidden(window));
    QCOMPARE(window.LabelQ->text(), QString("恭喜滿分,您真是高手,評量分數為:100分"));
    QVERIFY(window.Memo1->toPlainText().startsWith("10題全部答對\n★★★正確答題列表★★★\n問題1:第"));
    QVERIFY(!window.Memo1->isReadOnly());

    // From the report, back shows question 9 and its answers again.
    release(window.Image2);
    // Back from the report reopens the last question, and the answer rows reappear.
    QCOMPARE(heading(window), QString("問題9/10"));
    QVERIFY(window.Memo1->isHidden());
    QVERIFY(answerRowsVisible(window));
    // Answering question 9 wrongly and question 10 rightly gives 9 right out of 10, so the score
    // is 90.
    release(answerPicture(window, false));
    release(answerPicture(window, true));
    QCOMPARE(window.LabelQ->text(), QString("恭喜獲得高分,評量分數為:90分"));
    QVERIFY(window.Memo1->toPlainText().startsWith("答對9題\n答錯1題\n★★★答題錯誤列表★★★\n問題9:"));
}

void TestTForm4::backOnTheFirstQuestionDoesNothing()
{
    TForm4 window(WriteBank(*m_dir, NumberedBank(12)), TestMessages(), 3);
    open(window);
    const QString text = window.LabelQ->text();
    release(window.Image2);
    QCOMPARE(window.LabelQ->text(), text);
    QCOMPARE(window.assessment().CurrentQuestion, 1);
}

void TestTForm4::boxAndLabelStartNewTests()
{
    // Answers move on whether right or not: two clicks on ImageA1 reach question 3.
    TForm4 window(WriteBank(*m_dir, NumberedBank(12)), TestMessages(), 4);
    open(window);
    release(window.ImageA1);
    release(window.ImageA1);
    QCOMPARE(heading(window), QString("問題3/10"));

    // Checking the box restarts with all twelve questions, in bank order from the first.
    release(window.CheckBox1);
    QVERIFY(window.CheckBox1->isChecked());
    QCOMPARE(window.LabelQ->text(), QString("問題1/12\n第1題"));
    release(window.ImageA1);
    QCOMPARE(window.LabelQ->text(), QString("問題2/12\n第2題"));

    // Clicking the label clears the box and restarts a ten-question test.
    release(window.Label1);
    QVERIFY(!window.CheckBox1->isChecked());
    QCOMPARE(heading(window), QString("問題1/10"));

    release(window.ImageA1);
    // Image1, the house picture, restarts the test after one answer, so the heading returns to
    // question 1.
    release(window.Image1);
    QCOMPARE(heading(window), QString("問題1/10"));
}

void TestTForm4::closeAndReopenKeepsTheQuestion()
{
    TForm4 window(WriteBank(*m_dir, NumberedBank(12)), TestMessages(), 5);
    QSignalSpy activated(&window, &ModuleWindow::activated);
    QSignalSpy closed(&window, &ModuleWindow::closed);
    open(window);
    for (int k = 1; k <= 3; ++k)
        release(window.ImageA2);
    const QString text = window.LabelQ->text();
    QVERIFY(text.startsWith("問題4/10\n"));
    // Image13 closes the window by hiding it and emits closed once. Reopening activates it again
    // without restarting the test, so the label keeps question 4.
    release(window.Image13);
    QVERIFY(window.isHidden());
    QCOMPARE(closed.count(), 1);
    open(window);
    QCOMPARE(window.LabelQ->text(), text);
    QCOMPARE(activated.count(), 2);
}

void TestTForm4::fontsByLength_data()
{
    QTest::addColumn<int>("questionBytes");
    QTest::addColumn<int>("answerBytes");
    QTest::addColumn<int>("questionPixels");
    QTest::addColumn<int>("answerPixels");
    // The heading "問題1/1" and its line break add 9 bytes to the question.
    QTest::newRow("20 and 20 points") << 91 << 70 << 27 << 27;
    QTest::newRow("18 and 14 points") << 92 << 71 << 24 << 19;
    // 142 + 9 = 151 question bytes give 16 points, and 150 answer bytes still give 14.
    QTest::newRow("16 and 14 points") << 142 << 150 << 21 << 19;
    // 192 + 9 = 201 question bytes give 14 points, while 200 answer bytes give 12 and 201 give 10.
    QTest::newRow("14 and 12 points") << 192 << 200 << 19 << 16;
    QTest::newRow("14 and 10 points") << 10000 << 201 << 19 << 13;
}

void TestTForm4::fontsByLength()
{
    QFETCH(int, questionBytes);
    QFETCH(int, answerBytes);
    QFETCH(int, questionPixels);
    QFETCH(int, answerPixels);
    // Double-byte text, and one ASCII letter where the count is odd.
    auto text = [](int bytes) { return QString(bytes / 2, QChar(u'字')) + QString(bytes % 2, 'a'); };
    TForm4 window(WriteBank(*m_dir, BankBlock(text(questionBytes), "1", {text(answerBytes), "乙", "丙", "丁"})), TestMessages(), 6);
    open(window);
    QCOMPARE(window.LabelQ->font().pixelSize(), questionPixels);
    QCOMPARE(window.LabelA1->font().pixelSize(), answerPixels);
    // The second answer, 乙, is short in every row, so its label keeps the largest size.
    QCOMPARE(window.LabelA2->font().pixelSize(), 27);
}

void TestTForm4::missingBankAtFirstOpening()
{
    const QString path = m_dir->filePath("qa.txt");
    // No bank is written at this path yet.
    TForm4 window(path, TestMessages(), 7);
    // Created before open, so the failed read made by opening is captured.
    CapturedMessages captured;
    open(window);
    QCOMPARE(captured.messages, QStringList{"Cannot open file " + path});
    QCOMPARE(window.assessment().TestLength, 0);
    QCOMPARE(window.LabelQ->text(), QString());
    // With no questions, answer and back clicks neither add messages nor open the report.
    release(window.ImageA1);
    release(window.Image2);
    QCOMPARE(captured.messages.size(), 1);
    QVERIFY(window.Memo1->isHidden());

    // The house picture tries the bank again.
    WriteBank(*m_dir, NumberedBank(3));
    release(window.Image1);
    QCOMPARE(heading(window), QString("問題1/3"));
}

// A failed reload in the middle of a test leaves that test running. After the reload fails, the
// label, question number 3 and test length 10 are unchanged, and the next answer still moves to
// question 4.
void TestTForm4::missingBankLaterKeepsTheTest()
{
    const QString path = WriteBank(*m_dir, NumberedBank(12));
    TForm4 window(path, TestMessages(), 8);
    open(window);
    release(window.ImageA1);
    release(window.ImageA1);
    const QString text = window.LabelQ->text();
    QFile::remove(path);
    // Created only after the earlier clicks, so it holds just the message of the failed reload.
    CapturedMessages captured;
    release(window.Image1);
    QCOMPARE(captured.messages, QStringList{"Cannot open file " + path});
    QCOMPARE(window.LabelQ->text(), text);
    QCOMPARE(window.assessment().CurrentQuestion, 3);
    QCOMPARE(window.assessment().TestLength, 10);
    release(window.ImageA1);
    QCOMPARE(heading(window), QString("問題4/10"));
}

void TestTForm4::badKeyAnsweredWrongly()
{
    // A one-question bank whose answer key is not a number.
    TForm4 window(WriteBank(*m_dir, BankBlock("題目", "x", {"甲", "乙", "丙", "丁"})), TestMessages(), 9);
    open(window);
    CapturedMessages captured;
    // The key is converted only when answered: one conversion message, then an empty report with
    // the answer rows hidden while the question stays in the label.
    release(window.ImageA1);
    QCOMPARE(captured.messages, QStringList{"'x' is not a valid integer value"});
    QVERIFY(window.Memo1->isVisible());
    QCOMPARE(window.Memo1->toPlainText(), QString());
    QVERIFY(answerRowsHidden(window));
    QCOMPARE(window.LabelQ->text(), QString("問題1/1\n題目"));

    // The house picture restarts the same single question without a further message.
    release(window.Image1);
    QVERIFY(window.Memo1->isHidden());
    QVERIFY(answerRowsVisible(window));
    QCOMPARE(window.LabelQ->text(), QString("問題1/1\n題目"));
    QCOMPARE(captured.messages.size(), 1);
}

void TestTForm4::bankWithoutQuestions()
{
    // A bank of two text lines with no question block. Opening reports one index message, yet the
    // answer rows stay visible.
    TForm4 window(WriteBank(*m_dir, Big5("只有說明\r\n沒有題目\r\n")), TestMessages(), 10);
    CapturedMessages captured;
    open(window);
    QCOMPARE(captured.messages, QStringList{"List index out of bounds (0)"});
    QVERIFY(answerRowsVisible(window));
    // No click on an answer or on back adds a message or shows the report.
    for (QWidget *picture : {window.ImageA1, window.ImageA2, window.ImageA3, window.ImageA4, window.Image2})
        release(picture);
    QCOMPARE(captured.messages.size(), 1);
    QVERIFY(window.Memo1->isHidden());
}

int main(int argc, char **argv)
{
    // Widgets need a QApplication before any window is built. qExec runs every private slot,
    // calling init before each.
    QApplication application(argc, argv);
    TestTForm4 test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tform4.moc"
