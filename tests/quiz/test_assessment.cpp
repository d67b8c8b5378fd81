/*
 * Drives Assessment end to end over banks written by the fixture. Each case builds a quiz from a
 * path, may seed it, calls startTest with or without the whole bank, answers through recordAnswer
 * and reads report(). recordAnswer returns Next::Question while questions remain and Next::Report
 * after the last; CurrentQuestion counts positions from 1. The free functions AssessmentScore and
 * AssessmentVerdict are checked through data rows. Further cases cover keys that cannot be read,
 * going back, an empty bank and more than a thousand questions.
 */
#include "core/error.h"
#include "tests/quiz/bankfixture.h"
#include "quiz/assessment.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The key of the question on screen, or another answer when `right` is false.
QString answerFor(const Assessment &quiz, bool right)
{
    // The key line belongs to the question on screen. A wrong answer is "A:2" when the key is
    // "A:1" and "A:1" otherwise, so it never equals the key line.
    const QString key = quiz.bank().keyLine(quiz.currentQuestionLine());
    if (right)
        return key;
    return key == "A:1" ? QStringLiteral("A:2") : QStringLiteral("A:1");
}

// Answers every question; the questions whose position is in `wrong` wrongly.
AssessmentReport answerAll(Assessment &quiz, const QSet<int> &wrong)
{
    // Loops until recordAnswer returns Report. `wrong` holds 1-based positions in the test,
    // matched against CurrentQuestion before each answer.
    for (;;) {
        const bool right = !wrong.contains(quiz.CurrentQuestion);
        if (quiz.recordAnswer(answerFor(quiz, right)) == Assessment::Next::Report)
            return quiz.report();
    }
}

// Inclusive at both ends: range(1, 10) holds ten positions.
QSet<int> range(int first, int last)
{
    QSet<int> positions;
    for (int k = first; k <= last; ++k)
        positions << k;
    return positions;
}

} // namespace

class TestAssessment final : public QObject {
    Q_OBJECT
private slots:
    void tenQuestionsDrawnFromALargerBank();
    void smallBankGivesAllItsQuestions();
    void wholeBankInFileOrder();
    void score_data();
    void score();
    void verdict_data();
    void verdict();
    void reportOfAnswers_data();
    void reportOfAnswers();
    void reportTextWhole();
    void keyWithTrailingBlankIsAlwaysWrong();
    void badKeyRaisesOnlyWhenAnsweredWrongly();
    void backAndAnswerAgainReplaces();
    void emptyBankTakesNoAnswers();
    void testsBeyondAThousandQuestions();

private:
    QTemporaryDir m_dir;
};

// With 25 questions each drawn test holds 10 distinct lines. Across seeds 1 to 20, at least one
// question must sit away from its file position 7*(k-1), which shows the draw is not simply the
// first ten blocks in order.
void TestAssessment::tenQuestionsDrawnFromALargerBank()
{
    const QString path = WriteBank(m_dir, NumberedBank(25));
    bool reordered = false;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Assessment quiz(path);
        quiz.seed(seed);
        quiz.startTest(false);
        QCOMPARE(quiz.TestLength, 10);
        QSet<int> lines;
        for (int k = 1; k <= 10; ++k) {
            QCOMPARE(quiz.CurrentQuestion, k);
            // The label joins the counter heading and the block's question text with CR LF.
            QVERIFY(quiz.questionLabelText().startsWith(QStringLiteral("問題%1/10\r\n第").arg(k)));
            lines << quiz.currentQuestionLine();
            if (quiz.currentQuestionLine() != 7 * (k - 1))
                reordered = true;
            // Any answer advances one position; correctness plays no part here.
            quiz.recordAnswer("A:1");
        }
        QCOMPARE(lines.size(), 10);
    }
    QVERIFY(reordered);
}

void TestAssessment::smallBankGivesAllItsQuestions()
{
    // A bank of 7 is smaller than the usual 10, so the test takes every block. Sorting removes the
    // seed's order before the block starts are compared.
    Assessment quiz(WriteBank(m_dir, NumberedBank(7)));
    quiz.seed(3);
    quiz.startTest(false);
    QCOMPARE(quiz.TestLength, 7);
    QList<int> lines = quiz.bank().QuestionIndex;
    std::sort(lines.begin(), lines.end());
    QCOMPARE(lines, (QList<int>{0, 7, 14, 21, 28, 35, 42}));
    QVERIFY(quiz.questionLabelText().startsWith("問題1/7\r\n"));
}

void TestAssessment::wholeBankInFileOrder()
{
    Assessment quiz(WriteBank(m_dir, NumberedBank(25)));
    quiz.seed(5);
    quiz.startTest(false);
    // A second startTest replaces the drawn test. With the whole bank the questions come in file
    // order, so position k shows block k.
    quiz.startTest(true);
    QCOMPARE(quiz.TestLength, 25);
    for (int k = 1; k <= 25; ++k) {
        QCOMPARE(quiz.questionLabelText(), QStringLiteral("問題%1/25\r\n第%1題").arg(k));
        quiz.recordAnswer("A:1");
    }
}

void TestAssessment::score_data()
{
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("score");
    // The rows up to 100 questions fit 100 minus wrong times (100 integer-divided by total). With
    // 3 questions each wrong answer costs 33, so 2 wrong gives 34 and 3 wrong gives 1; 30 all
    // wrong gives 100 - 30*3 = 10.
    QTest::newRow("10 all right") << 0 << 10 << 100;
    QTest::newRow("10 all wrong") << 10 << 10 << 0;
    QTest::newRow("10, 3 wrong") << 3 << 10 << 70;
    QTest::newRow("3, 1 wrong") << 1 << 3 << 67;
    QTest::newRow("3, 2 wrong") << 2 << 3 << 34;
    QTest::newRow("3 all wrong") << 3 << 3 << 1;
    QTest::newRow("30 all wrong") << 30 << 30 << 10;
    QTest::newRow("100, 1 wrong") << 1 << 100 << 99;
    // Beyond 100 questions each wrong answer still costs.
    QTest::newRow("120 all wrong") << 120 << 120 << 0;
    // With 120 questions the rows follow the share of right answers instead: 60 wrong gives 50,
    // and 1 wrong gives 99.
    QTest::newRow("120, 1 wrong") << 1 << 120 << 99;
    QTest::newRow("120, half wrong") << 60 << 120 << 50;
    QTest::newRow("120 all right") << 0 << 120 << 100;
}

void TestAssessment::score()
{
    QFETCH(int, wrong);
    QFETCH(int, total);
    QFETCH(int, score);
    QCOMPARE(AssessmentScore(wrong, total), score);
}

void TestAssessment::verdict_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("verdict");
    // Each pair lists the top and bottom score of one verdict band, so only band edges become
    // rows; for example, 59 and 10 share one verdict.
    const QList<std::pair<QList<int>, QString>> bands{
        {{100, 99}, "恭喜滿分,您真是高手"},   {{98, 90}, "恭喜獲得高分"},       {{89, 80}, "不錯的成績"},
        {{79, 70}, "中等的成績"},             {{69, 60}, "您可以再更好喔"},     {{59, 10}, "您真的需要再加強"},
        {{9, 0}, "能夠全軍覆漠也真不簡單"},
    };
    for (const auto &[scores, verdict] : bands) {
        for (int score : scores)
            QTest::addRow("%d", score) << score << verdict;
    }
}

void TestAssessment::verdict()
{
    QFETCH(int, score);
    QFETCH(QString, verdict);
    QCOMPARE(AssessmentVerdict(score), verdict);
}

void TestAssessment::reportOfAnswers_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<bool>("wholeBank");
    QTest::addColumn<QSet<int>>("wrong");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("verdictLine");

    // A 12-question bank without the whole-bank flag gives a 10-question test. When nothing is
    // wrong, the report opens with the all-right count line and goes straight to the right-answer
    // list.
    QTest::newRow("10 all right") << 12 << false << QSet<int>{} << "10題全部答對\r\n★★★正確答題列表★★★\r\n問題1:"
                                  << "恭喜滿分,您真是高手,評量分數為:100分";
    QTest::newRow("10 all wrong") << 12 << false << range(1, 10) << "10題全部答錯\r\n★★★答題錯誤列表★★★\r\n問題1:"
                                  << "能夠全軍覆漠也真不簡單,評量分數為:0分";
    // Wrong answers at positions 2, 5 and 9 leave 7 right. The wrong list comes first and starts
    // with the earliest wrong position.
    QTest::newRow("7 of 10") << 12 << false << QSet<int>{2, 5, 9} << "答對7題\r\n答錯3題\r\n★★★答題錯誤列表★★★\r\n問題2:"
                             << "中等的成績,評量分數為:70分";
    QTest::newRow("3, 1 wrong") << 3 << false << QSet<int>{3} << "答對2題\r\n答錯1題\r\n"
                                << "您可以再更好喔,評量分數為:67分";
    // Whole-bank runs make the test as long as the bank. Following the score rows above, 30 all
    // wrong scores 10 while 120 all wrong scores 0.
    QTest::newRow("30 all wrong") << 30 << true << range(1, 30) << "30題全部答錯\r\n"
                                  << "您真的需要再加強,評量分數為:10分";
    QTest::newRow("120 all wrong") << 120 << true << range(1, 120) << "120題全部答錯\r\n"
                                   << "能夠全軍覆漠也真不簡單,評量分數為:0分";
}

void TestAssessment::reportOfAnswers()
{
    QFETCH(int, bank);
    QFETCH(bool, wholeBank);
    QFETCH(QSet<int>, wrong);
    QFETCH(QString, start);
    QFETCH(QString, verdictLine);

    Assessment quiz(WriteBank(m_dir, NumberedBank(bank)));
    quiz.seed(11);
    quiz.startTest(wholeBank);
    const AssessmentReport report = answerAll(quiz, wrong);
    QVERIFY2(report.text.startsWith(start), qPrintable(report.text.left(80)));
    QCOMPARE(report.verdictLine, verdictLine);
    QCOMPARE(report.wrong, wrong.size());
    // When every answer is wrong, the right-answer heading still closes the text, after the last
    // separator and a blank line.
    if (wrong.size() == quiz.TestLength)
        QVERIFY(report.text.endsWith("----------------------------------\r\n\r\n★★★正確答題列表★★★\r\n"));
}

// Wrong answers first, numbered by their place in the test; CR LF after every line.
void TestAssessment::reportTextWhole()
{
    QByteArray bytes = Big5("題庫\r\n");
    bytes += BankBlock("頸椎痛?", "1", {"M54.2", "M54.5", "R51", "R42"});
    bytes += BankBlock("下背痛?", "2", {"M54.2", "M54.50", "R51", "R42"});
    bytes += BankBlock("眩暈?", "4", {"M54.2", "M54.5", "R51", "R42"});
    Assessment quiz(WriteBank(m_dir, bytes));
    quiz.startTest(true);
    QCOMPARE(quiz.recordAnswer("A:1"), Assessment::Next::Question);
    // Answer 3 against key 2 makes the second question the only wrong one.
    QCOMPARE(quiz.recordAnswer("A:3"), Assessment::Next::Question);
    QCOMPARE(quiz.recordAnswer("A:4"), Assessment::Next::Report);
    const AssessmentReport report = quiz.report();

    // Each question ends with a line of 34 dashes. A wrong answer is quoted with its number and
    // text, followed by the right answer.
    const QString separator(34, '-');
    const QStringList lines{
        "答對2題", "答錯1題",
        "★★★答題錯誤列表★★★",
        "問題2:下背痛?", "1.M54.2", "2.M54.50", "3.R51", "4.R42", "答錯,您回答:3.R51", "正確答案應為:2.M54.50", separator,
        "",
        "★★★正確答題列表★★★",
        "問題1:頸椎痛?", "1.M54.2", "2.M54.5", "3.R51", "4.R42", "答對:1.M54.2", separator,
        "問題3:眩暈?", "1.M54.2", "2.M54.5", "3.R51", "4.R42", "答對:4.R42", separator,
    };
    QCOMPARE(report.text, lines.join("\r\n") + "\r\n");
    QCOMPARE(report.score, 67);
    QCOMPARE(report.verdictLine, QString("您可以再更好喔,評量分數為:67分"));
}

void TestAssessment::keyWithTrailingBlankIsAlwaysWrong()
{
    // The key line holds a blank after the digit. "A:2" counts as wrong, while the right-answer
    // line still reads answer 2 from the key.
    Assessment quiz(WriteBank(m_dir, BankBlock("題", "2 ", {"甲", "乙", "丙", "丁"})));
    quiz.startTest(false);
    QCOMPARE(quiz.recordAnswer("A:2"), Assessment::Next::Report);
    const AssessmentReport report = quiz.report();
    QVERIFY(report.text.contains("答錯,您回答:2.乙\r\n正確答案應為:2.乙\r\n"));
    QCOMPARE(report.score, 0);
}

void TestAssessment::badKeyRaisesOnlyWhenAnsweredWrongly()
{
    Assessment quiz(WriteBank(m_dir, BankBlock("題", "x", {"甲", "乙", "丙", "丁"})));
    quiz.startTest(false);
    // 'A:1' does not match 'A:x', so the answer is wrong. recordAnswer does not raise; report()
    // raises once it reads the key's number for that wrong answer.
    quiz.recordAnswer("A:1");
    try {
        quiz.report();
        QFAIL("no error");
    } catch (const icd::Error &error) {
        QCOMPARE(error.message(), QString("'x' is not a valid integer value"));
    }
}

void TestAssessment::backAndAnswerAgainReplaces()
{
    Assessment quiz(WriteBank(m_dir, NumberedBank(3)));
    quiz.startTest(true);
    // Back on the first question returns false and leaves the position at 1.
    QVERIFY(!quiz.goBack());
    QCOMPARE(quiz.CurrentQuestion, 1);
    // First answer wrong, second right; the test now stands at question 3.
    quiz.recordAnswer(answerFor(quiz, false));
    quiz.recordAnswer(answerFor(quiz, true));
    QVERIFY(quiz.goBack());
    QVERIFY(quiz.goBack());
    QCOMPARE(quiz.CurrentQuestion, 1);
    // Answering question 1 again replaces its wrong answer and moves on to 2. The full score after
    // answerAll shows that no wrong answer was kept.
    quiz.recordAnswer(answerFor(quiz, true));
    QCOMPARE(quiz.CurrentQuestion, 2);
    QCOMPARE(answerAll(quiz, {}).verdictLine, QString("恭喜滿分,您真是高手,評量分數為:100分"));
    // From the report, back leads to the question before the last.
    QVERIFY(quiz.goBack());
    QCOMPARE(quiz.CurrentQuestion, 2);
}

void TestAssessment::emptyBankTakesNoAnswers()
{
    // The only line has no Q:, so the test has no questions. The label text raises from the empty
    // question list, and recordAnswer returns Nothing without moving.
    Assessment quiz(WriteBank(m_dir, Big5("沒有題目\r\n")));
    quiz.startTest(false);
    QCOMPARE(quiz.TestLength, 0);
    try {
        quiz.questionLabelText();
        QFAIL("no error");
    } catch (const icd::Error &error) {
        QCOMPARE(error.message(), QString("List index out of bounds (0)"));
    }
    QCOMPARE(quiz.recordAnswer("A:1"), Assessment::Next::Nothing);
    QCOMPARE(quiz.CurrentQuestion, 1);
}

void TestAssessment::testsBeyondAThousandQuestions()
{
    Assessment quiz(WriteBank(m_dir, NumberedBank(1200)));
    quiz.startTest(true);
    QCOMPARE(quiz.TestLength, 1200);
    // Only position 1200 is wrong. With more than 100 questions one wrong answer still costs a
    // point, giving 99, and positions above a thousand are printed in full.
    const AssessmentReport report = answerAll(quiz, {1200});
    QCOMPARE(report.right, 1199);
    QVERIFY(report.text.contains("答錯,您回答:") && report.text.contains("問題1200:第1200題"));
    QCOMPARE(report.score, 99);
}

QTEST_GUILESS_MAIN(TestAssessment)
#include "test_assessment.moc"
