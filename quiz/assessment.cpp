/*
 * Runs a multiple-choice test over a question bank. startTest loads the bank and sets the test's
 * length and order. recordAnswer and goBack move through the questions, storing the given answers
 * by position. report compares each answer with the bank's key line and builds the right and wrong
 * lists, the score and the verdict. Questions are reached through the bank's QuestionIndex, which
 * startTest mixes with random swaps unless the whole bank is asked.
 */
#include "quiz/assessment.h"

#include <QStringList>
#include <chrono>

namespace {

constexpr int defaultTestLength = 10;
// Report lines end in CR LF.
const QString lineEnd = QStringLiteral("\r\n");
// A line of 34 dashes closes each question in the report.
const QString separator = QString(34, u'-');

QString joinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + lineEnd;
    return text;
}

} // namespace

// Up to 100 questions, each wrong answer costs 100 / total whole points, rounded down: with 12
// questions each costs 8, so 3 wrong score 76. Above 100 questions, the lost share is rounded up,
// so 1 wrong out of 150 loses 1 point. A test with no questions scores 100.
int AssessmentScore(int wrong, int total)
{
    if (total <= 0)
        return 100;
    if (total <= 100)
        return 100 - wrong * (100 / total);
    const long long lost = (100LL * wrong + total - 1) / total;
    return 100 - int(lost);
}

QString AssessmentVerdict(int score)
{
    if (score >= 99)
        return QStringLiteral("恭喜滿分,您真是高手");
    if (score >= 90)
        return QStringLiteral("恭喜獲得高分");
    if (score >= 80)
        return QStringLiteral("不錯的成績");
    if (score >= 70)
        return QStringLiteral("中等的成績");
    if (score >= 60)
        return QStringLiteral("您可以再更好喔");
    if (score >= 10)
        return QStringLiteral("您真的需要再加強");
    return QStringLiteral("能夠全軍覆漠也真不簡單");
}

QString QuestionHeading(int current, int length)
{
    return QStringLiteral("問題%1/%2").arg(current).arg(length);
}

Assessment::Assessment(const QString &bankPath)
    : m_bank(bankPath)
{
}

void Assessment::seedFromClock()
{
    // The clock's tick count is cut to 32 bits to seed the engine.
    m_random.seed(std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
}

void Assessment::startTest(bool wholeBank)
{
    m_bank.LoadQuestionBank();

    const int count = int(m_bank.QuestionIndex.size());
    // Ten questions, or the whole bank when it holds fewer or wholeBank is asked; an empty bank
    // gives a length of 0.
    TestLength = count >= defaultTestLength && !wholeBank ? defaultTestLength : count;
    CurrentQuestion = 1;
    // The answer list only grows, so answers from a longer earlier test stay in the slots past
    // TestLength.
    if (m_givenAnswers.size() < size_t(TestLength))
        m_givenAnswers.resize(size_t(TestLength));

    // A fixed number of random exchanges, not a full shuffle: in a large
    // bank many questions keep their place.
    const int exchanges = std::uniform_int_distribution<int>(0, 99)(m_random) + 10;
    // The swap count is drawn even when no swaps follow, so the engine advances on every start.
    if (wholeBank || count == 0)
        return;
    std::uniform_int_distribution<int> entry(0, count - 1);
    for (int i = 0; i < exchanges; ++i) {
        const int a = entry(m_random);
        // Between 10 and 109 draws are made; a draw where a equals b is spent without a swap.
        const int b = entry(m_random);
        if (a != b)
            std::swap(m_bank.QuestionIndex[a], m_bank.QuestionIndex[b]);
    }
}

int Assessment::currentQuestionLine() const
{
    // CurrentQuestion counts from 1, while the bank's positions count from 0.
    return m_bank.questionLine(CurrentQuestion - 1);
}

QString Assessment::questionLabelText() const
{
    const int q = currentQuestionLine();
    return QuestionHeading(CurrentQuestion, TestLength) + lineEnd + m_bank.questionText(q);
}

Assessment::Next Assessment::recordAnswer(const QString &answer)
{
    // With no questions there is no slot to write, so nothing is recorded.
    if (TestLength <= 0)
        return Next::Nothing;
    m_givenAnswers[size_t(CurrentQuestion - 1)] = answer;
    if (CurrentQuestion < TestLength) {
        ++CurrentQuestion;
        return Next::Question;
    }
    // At the last question the position stays where it is, so another recordAnswer overwrites the
    // last answer.
    return Next::Report;
}

bool Assessment::goBack()
{
    if (CurrentQuestion < 2)
        return false;
    --CurrentQuestion;
    return true;
}

const QString &Assessment::givenAnswer(int position) const
{
    // Positions outside the stored answers get one shared empty string, so a reference can still
    // be returned.
    static const QString none;
    if (position < 1 || size_t(position) > m_givenAnswers.size())
        return none;
    return m_givenAnswers[size_t(position - 1)];
}

AssessmentReport Assessment::report() const
{
    AssessmentReport result;
    QStringList wrongList{QStringLiteral("★★★答題錯誤列表★★★")};
    QStringList rightList{QStringLiteral("★★★正確答題列表★★★")};

    for (int k = 1; k <= TestLength; ++k) {
        const int q = m_bank.questionLine(k - 1);
        const QString &given = givenAnswer(k);
        // The answer's third character is read as its choice number; a shorter answer gives -1,
        // which is passed to answerLine as it is.
        const int n = given.size() >= 3 ? given[2].digitValue() : -1;

        QStringList lines{QStringLiteral("問題%1:").arg(k) + m_bank.questionText(q)};
        for (int answer = 1; answer <= 4; ++answer)
            lines << m_bank.answerLine(q, answer);

        // An answer is right only when it matches the bank's key line character for character.
        if (given == m_bank.keyLine(q)) {
            lines << QStringLiteral("答對:") + m_bank.answerLine(q, n) << separator;
            rightList << lines;
            ++result.right;
        } else {
            const QString givenLine = m_bank.answerLine(q, n);
            const int m = m_bank.rightAnswerNumber(q);
            lines << QStringLiteral("答錯,您回答:") + givenLine
                  << QStringLiteral("正確答案應為:") + m_bank.answerLine(q, m) << separator;
            wrongList << lines;
            ++result.wrong;
        }
    }

    QString summary;
    if (result.right == 0)
        summary = QStringLiteral("%1題全部答錯").arg(result.wrong) + lineEnd;
    else if (result.wrong == 0)
        summary = QStringLiteral("%1題全部答對").arg(result.right) + lineEnd;
    else
        summary = QStringLiteral("答對%1題").arg(result.right) + lineEnd + QStringLiteral("答錯%1題").arg(result.wrong)
                  + lineEnd;

    // If wrongList still holds only its heading, nothing was wrong, so only the right list follows
    // the summary.
    if (wrongList.size() == 1)
        result.text = summary + joinLines(rightList);
    else
        result.text = summary + joinLines(wrongList) + lineEnd + joinLines(rightList);

    // The score is taken against TestLength, the number of questions asked.
    result.score = AssessmentScore(result.wrong, TestLength);
    result.verdictLine = AssessmentVerdict(result.score) + QStringLiteral(",評量分數為:%1分").arg(result.score);
    return result;
}
