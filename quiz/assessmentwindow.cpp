/*
 * Builds the assessment window's widgets and runs an Assessment through them. Every picture
 * button's release goes to one slot that tells the buttons apart by pointer. An answer goes to
 * Assessment::recordAnswer, and its Next result chooses between showing the next question and
 * writing the report. showQuestion and writeReport swap the four answer rows and the report box,
 * which share the space under the question label. The first activation seeds the draw, loads the
 * bank and starts the first test, and later activations change nothing.
 */
#include "quiz/assessmentwindow.h"

#include "gui/guarded.h"


#include "gui/artwork.h"
#include "gui/imagebutton.h"
#include "gui/textlimit.h"
#include "gui/titles.h"
#include "gui/windowstyle.h"
#include "core/big5text.h"
#include "gui/picturetips.h"
#include "quiz/labelfont.h"
#include "quiz/assessmentwindowlayout.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace L = AssessmentLayout;

namespace {

// The starting size of every label; showQuestion resizes the question and answer labels to fit
// their text, so these sizes last only until the first question is shown.
constexpr int LabelPoints = 20;
constexpr int ReportPoints = 16;
// Used again at each question because the point size depends on the text's length.
void setNavyFont(QWidget *widget, int points)
{
    widget->setFont(QuizFont(points));
    SetTextColour(widget, Navy);
}

// The labels use plain text, so a question holding '<' or '&' is shown as written. Word wrap keeps
// long texts inside the fixed rectangle.
QLabel *newLabel(QWidget *parent, const QRect &place)
{
    auto *label = new QLabel(parent);
    label->setGeometry(place);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setNavyFont(label, LabelPoints);
    return label;
}

// Labels break lines at LF alone.
QString labelText(const QString &text)
{
    // A lone CR is left as it is; only the CR LF pair is folded.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

} // namespace

AssessmentWindow::AssessmentWindow(const QString &bankPath, const MessageSink &messages,
                                   std::optional<std::uint32_t> seed, QWidget *parent)
    : ModuleWindow(Module::Assessment, AssessmentTitle, L::ClientSize, messages, parent)
    , m_quiz(bankPath)
    , m_seed(seed)
{
    // Set on the window so that children without a font of their own, such as the check box,
    // inherit the same face and colour.
    setNavyFont(this, LabelPoints);

    m_buttonStrip = NewRaisedPanel(this, L::ButtonStrip);
    m_newTestButton = NewGlyphButton(m_buttonStrip, L::NewTestButton, Glyph::House, ButtonColor::Blue);
    m_previousButton = NewGlyphButton(m_buttonStrip, L::PreviousButton, Glyph::BackArrow, ButtonColor::Green);
    m_wholeBankBox = new QCheckBox(m_buttonStrip);
    m_wholeBankBox->setGeometry(L::WholeBankBox);
    m_wholeBankLabel = newLabel(m_buttonStrip, L::WholeBankLabel);
    // This label sits under its box, so it is aligned to the top, unlike the other labels.
    m_wholeBankLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_wholeBankLabel->setText(QStringLiteral("全部題庫"));
    // The filter turns a left click on the label into a toggle of the box (see eventFilter).
    m_wholeBankLabel->installEventFilter(this);
    m_closeButton = NewGlyphButton(m_buttonStrip, L::CloseButton, Glyph::Cross, ButtonColor::Red);
    m_newTestButton->setToolTip(PictureTip::NewTest);
    m_previousButton->setToolTip(PictureTip::PreviousQuestion);
    m_closeButton->setToolTip(PictureTip::Close);

    m_questionPanel = NewRaisedPanel(this, L::QuestionPanel);
    m_questionLabel = newLabel(m_questionPanel, L::QuestionLabel);

    // Index i holds the glyph of answer row i + 1.
    const Glyph digits[4] = {Glyph::Digit1, Glyph::Digit2, Glyph::Digit3, Glyph::Digit4};
    for (size_t i = 0; i < 4; ++i) {
        // Each row is placed at its fixed top here. showQuestion moves it back to the same place
        // before showing it again.
        m_answerRows[i] = NewRaisedPanel(m_questionPanel,
                                         QRect(QPoint(L::AnswerRowLeft, L::AnswerRowTops[i]), L::AnswerRowSize));
        m_answerButtons[i] = NewGlyphButton(m_answerRows[i], L::AnswerButton, digits[i], ButtonColor::Orange);
        m_answerButtons[i]->setToolTip(PictureTip::Answer.arg(i + 1));
        m_answerLabels[i] = newLabel(m_answerRows[i], L::AnswerLabel);
    }

    // The report rectangle covers the area of all four answer rows, from 120 down to 493. It stays
    // hidden until a test ends.
    m_reportText = new LimitedTextBox(m_questionPanel);
    m_reportText->setGeometry(L::Report);
    m_reportText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setNavyFont(m_reportText, ReportPoints);
    m_reportText->hide();

    // The three strip buttons and the four answer pictures share onPictureReleased, wrapped by
    // GuardedSlot with the window's message sink.
    for (ImageButton *picture : {m_newTestButton, m_previousButton, m_closeButton})
        connect(picture, &ImageButton::released, this, GuardedSlot(messages, this, &AssessmentWindow::onPictureReleased));
    for (ImageButton *picture : m_answerButtons)
        connect(picture, &ImageButton::released, this, GuardedSlot(messages, this, &AssessmentWindow::onPictureReleased));
    // toggled fires both for a click on the box and for toggle() from the label, so every change
    // of the box starts a new test.
    connect(m_wholeBankBox, &QCheckBox::toggled, this, GuardedSlot(messages, this, &AssessmentWindow::onWholeBankToggled));
}

void AssessmentWindow::onActivated()
{
    // Only the first activation draws a test; a window that is closed and shown again keeps its
    // test and question.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    // A given seed makes every run draw the same questions.
    if (m_seed)
        m_quiz.seed(*m_seed);
    else
        m_quiz.seedFromClock();
    // A bank that cannot be read raises here, before CurrentQuestion is reset or a test is drawn.
    m_quiz.bank().LoadQuestionBank();
    m_quiz.CurrentQuestion = 1;
    startNewTest();
}

bool AssessmentWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_wholeBankLabel) {
        // Works like a button: a press on the label is remembered, and only a release inside the
        // label completes the click. Both events are consumed, so the label handles them no
        // further.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_wholeBankLabelPressed = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // The event position is in the label's own coordinates, the same ones as rect().
            const bool inside
                = m_wholeBankLabel->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint());
            const bool click = m_wholeBankLabelPressed && inside;
            // Cleared on every left release, so a press that ended outside the label does not
            // count toward the next release.
            m_wholeBankLabelPressed = false;
            if (click)
                Guarded(messages(), [this] { onWholeBankLabelClicked(); });
            return true;
        }
    }
    // Other events, and events of other watched objects, go to the base class.
    return ModuleWindow::eventFilter(watched, event);
}

void AssessmentWindow::onPictureReleased(ImageButton *picture)
{
    if (picture == m_newTestButton) {
        startNewTest();
    } else if (picture == m_previousButton) {
        goBack();
    } else if (picture == m_closeButton) {
        close();
    } else {
        // The answer string is built from the row index, for example the third picture (i = 2)
        // gives "A:3".
        for (size_t i = 0; i < m_answerButtons.size(); ++i)
            if (picture == m_answerButtons[i])
                recordAnswer(QStringLiteral("A:%1").arg(i + 1));
    }
}

void AssessmentWindow::startNewTest()
{
    // The box is read at each start, so a new test always follows its current state.
    m_quiz.startTest(m_wholeBankBox->isChecked());
    showQuestion();
}

void AssessmentWindow::goBack()
{
    // On the first question goBack returns false and the screen stays as it is.
    if (m_quiz.goBack())
        showQuestion();
}

void AssessmentWindow::onWholeBankToggled()
{
    startNewTest();
}

// Calling startNewTest here as well would start two tests, one directly and one through the
// toggled signal.
void AssessmentWindow::onWholeBankLabelClicked()
{
    // The box's change starts the new test.
    m_wholeBankBox->toggle();
}

void AssessmentWindow::showQuestion()
{
    // Undoes writeReport: the report is hidden and the rows come back at their fixed places.
    m_reportText->hide();
    for (size_t i = 0; i < 4; ++i) {
        m_answerRows[i]->move(L::AnswerRowLeft, L::AnswerRowTops[i]);
        m_answerRows[i]->show();
    }

    // This raises when the test has no question, before any label text changes.
    const int q = m_quiz.currentQuestionLine();
    const QString question = m_quiz.questionLabelText();
    m_questionLabel->setText(labelText(question));
    // The answer texts are kept so their fonts can be sized after all the texts are set.
    QString answers[4];
    for (int k = 1; k <= 4; ++k) {
        answers[k - 1] = m_quiz.bank().screenAnswerText(q, k);
        m_answerLabels[size_t(k - 1)]->setText(labelText(answers[k - 1]));
    }

    // The size comes from the Big5 length of the whole label text, heading included. For example,
    // 120 bytes gives 18 points, and an 80-byte answer gives 14.
    setNavyFont(m_questionLabel, QuestionFontPoints(icd::Big5Length(question)));
    for (int k = 1; k <= 4; ++k)
        setNavyFont(m_answerLabels[size_t(k - 1)], AnswerFontPoints(icd::Big5Length(answers[k - 1])));
}

void AssessmentWindow::recordAnswer(const QString &answer)
{
    switch (m_quiz.recordAnswer(answer)) {
    case Assessment::Next::Question:
        showQuestion();
        break;
    case Assessment::Next::Report:
        writeReport();
        break;
    // A test without questions takes no answer, and the screen stays as it is.
    case Assessment::Next::Nothing:
        break;
    }
}

void AssessmentWindow::writeReport()
{
    // The report takes the space of the answer rows, which are hidden.
    m_reportText->show();
    for (QFrame *row : m_answerRows)
        row->hide();
    m_reportText->clear();

    const AssessmentReport report = m_quiz.report();
    m_reportText->setPlainText(labelText(report.text));
    // The verdict line replaces the question in the label above the report.
    m_questionLabel->setText(report.verdictLine);
}
