#pragma once

#include "quiz/questionbank.h"

#include <QString>
#include <cstdint>
#include <random>
#include <vector>

// The score out of 100 for `wrong` wrong answers of `total`. Up to 100
// questions each wrong answer costs 100 div total; beyond that such a cost
// would be 0, so each costs its share, rounded so that one wrong answer
// never leaves 100.
int AssessmentScore(int wrong, int total);
QString AssessmentVerdict(int score);
// "問題3/10"
QString QuestionHeading(int current, int length);

struct AssessmentReport {
    QString text; // lines end with CR LF
    QString verdictLine;
    int score = 100;
    int right = 0;
    int wrong = 0;
};

// One test drawn from the question bank: the question on screen, the
// answers given, and the report. Holds no window.
class Assessment final {
public:
    explicit Assessment(const QString &bankPath);

    QuestionBank &bank() { return m_bank; }
    const QuestionBank &bank() const { return m_bank; }

    void seed(std::uint32_t value) { m_random.seed(value); }
    void seedFromClock();

    // Reloads the bank and draws a new test at question 1: ten questions in
    // a random order, or the whole bank in file order. A bank that cannot be
    // read raises and leaves the test as it was.
    void startTest(bool wholeBank);

    int CurrentQuestion = 1;
    int TestLength = 0;

    // The question line of the question on screen; raises when the test has
    // no such question.
    int currentQuestionLine() const;
    // The heading, a line break and the question text.
    QString questionLabelText() const;

    enum class Next { Nothing, Question, Report };
    // Stores the answer ("A:1" to "A:4") of the question on screen and moves
    // on. A test without questions takes no answer.
    Next recordAnswer(const QString &answer);
    // Back one question; false on the first.
    bool goBack();

    const QString &givenAnswer(int position) const;

    // The report of the answers given; raises on a broken block or key.
    AssessmentReport report() const;

private:
    QuestionBank m_bank;
    std::mt19937 m_random;
    // Slot k - 1 holds the answer to question k; a new test overwrites them.
    std::vector<QString> m_givenAnswers;
};
