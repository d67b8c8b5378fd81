/*
 * Builds the assessment window's panels, pictures, labels and memo, and runs an Assessment through
 * them. Every picture's release goes to Image1MouseUp, which tells the pictures apart by pointer.
 * An answer goes to Assessment::recordAnswer, whose Next result leads to ShowQuestion or
 * WriteReport. Those two swap the answer rows and Memo1 inside Panel1. FormActivate starts the
 * first test once, and later tests start from Image1, CheckBox1 or Label1.
 */
#include "quiz/tform4.h"

#include "gui/guarded.h"


#include "gui/artwork.h"
#include "gui/imagebutton.h"
#include "gui/titles.h"
#include "gui/windowstyle.h"
#include "core/big5text.h"
#include "gui/picturetips.h"
#include "quiz/labelfont.h"
#include "quiz/tform4layout.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace L = Form4Layout;

namespace {

// The label size until ShowQuestion refits each label to its text. MemoPoints is the size of the
// report in Memo1.
constexpr int LabelPoints = 20;
constexpr int MemoPoints = 16;
void setNavyFont(QWidget *widget, int points)
{
    widget->setFont(QuizFont(points));
    SetTextColour(widget, Navy);
}

// The labels show plain text, wrapped within their fixed rectangles, in the quiz font at
// LabelPoints.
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
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

} // namespace

TForm4::TForm4(const QString &bankPath, const MessageSink &messages, std::optional<std::uint32_t> seed,
               QWidget *parent)
    : ModuleWindow(Module::Assessment, AssessmentTitle, L::ClientSize, messages, parent)
    , m_quiz(bankPath)
    , m_seed(seed)
{
    // Inherited by children without a font of their own, CheckBox1 among them.
    setNavyFont(this, LabelPoints);

    Panel2 = NewRaisedPanel(this, L::Panel2);
    Image1 = NewGlyphButton(Panel2, L::Image1, Glyph::House, ButtonColor::Blue);
    Image2 = NewGlyphButton(Panel2, L::Image2, Glyph::BackArrow, ButtonColor::Green);
    CheckBox1 = new QCheckBox(Panel2);
    CheckBox1->setGeometry(L::CheckBox1);
    Label1 = newLabel(Panel2, L::Label1);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setText(QStringLiteral("全部題庫"));
    // Label1 becomes a click target that toggles CheckBox1 (see eventFilter).
    Label1->installEventFilter(this);
    Image13 = NewGlyphButton(Panel2, L::Image13, Glyph::Cross, ButtonColor::Red);
    Image1->setToolTip(PictureTip::NewTest);
    Image2->setToolTip(PictureTip::PreviousQuestion);
    Image13->setToolTip(PictureTip::Close);

    Panel1 = NewRaisedPanel(this, L::Panel1);
    LabelQ = newLabel(Panel1, L::LabelQ);

    const Glyph digits[4] = {Glyph::Digit1, Glyph::Digit2, Glyph::Digit3, Glyph::Digit4};
    // Answer rows 1 to 4 are Panel6, Panel4, Panel3 and Panel5, in that order. answerRows()
    // returns the same order.
    QFrame **rows[4] = {&Panel6, &Panel4, &Panel3, &Panel5};
    ImageButton **pictures[4] = {&ImageA1, &ImageA2, &ImageA3, &ImageA4};
    QLabel **labels[4] = {&LabelA1, &LabelA2, &LabelA3, &LabelA4};
    // Each pass creates one answer row and stores its panel, picture and label through the
    // pointers above.
    for (int i = 0; i < 4; ++i) {
        *rows[i] = NewRaisedPanel(Panel1, QRect(QPoint(L::AnswerRowLeft, L::AnswerRowTops[i]), L::AnswerRowSize));
        *pictures[i] = NewGlyphButton(*rows[i], L::ImageA, digits[i], ButtonColor::Orange);
        (*pictures[i])->setToolTip(PictureTip::Answer.arg(i + 1));
        *labels[i] = newLabel(*rows[i], L::LabelA);
    }

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setGeometry(L::Memo1);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setNavyFont(Memo1, MemoPoints);
    // Memo1 covers the area of the four rows and stays hidden until a test ends.
    Memo1->hide();

    // Seven pictures share Image1MouseUp; the slot name does not limit it to Image1.
    for (ImageButton *picture : {Image1, Image2, Image13, ImageA1, ImageA2, ImageA3, ImageA4})
        connect(picture, &ImageButton::released, this, GuardedSlot(messages, this, &TForm4::Image1MouseUp));
    // toggled fires for both kinds of change, a click on the box and Label1's toggle(), so each
    // starts one new test.
    connect(CheckBox1, &QCheckBox::toggled, this, GuardedSlot(messages, this, &TForm4::CheckBox1Click));
}

void TForm4::FormActivate()
{
    // Later activations keep the running test.
    if (!FirstActivation)
        return;
    FirstActivation = false;
    if (m_seed)
        m_quiz.seed(*m_seed);
    else
        m_quiz.seedFromClock();
    // An unreadable bank raises here, before any test exists.
    m_quiz.bank().LoadQuestionBank();
    m_quiz.CurrentQuestion = 1;
    // Image1Click is the same start as the house picture, with CheckBox1 read at that moment.
    Image1Click();
}

bool TForm4::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label1) {
        // A press is remembered, and only a left release inside Label1 completes the click. Both
        // events are consumed.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_label1Pressed = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            const bool inside = Label1->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint());
            const bool click = m_label1Pressed && inside;
            // Reset on every left release, so a press dragged out of the label is forgotten.
            m_label1Pressed = false;
            if (click)
                Guarded(messages(), [this] { Label1Click(); });
            return true;
        }
    }
    return ModuleWindow::eventFilter(watched, event);
}

void TForm4::Image1MouseUp(ImageButton *picture)
{
    if (picture == Image1)
        Image1Click();
    else if (picture == Image2)
        Image2Click();
    else if (picture == Image13)
        close();
    else if (picture == ImageA1)
        RecordAnswer(QStringLiteral("A:1"));
    else if (picture == ImageA2)
        RecordAnswer(QStringLiteral("A:2"));
    else if (picture == ImageA3)
        RecordAnswer(QStringLiteral("A:3"));
    else if (picture == ImageA4)
        RecordAnswer(QStringLiteral("A:4"));
}

void TForm4::Image1Click()
{
    m_quiz.startTest(CheckBox1->isChecked());
    ShowQuestion();
}

void TForm4::Image2Click()
{
    // There is no move back from the first question.
    if (m_quiz.goBack())
        ShowQuestion();
}

void TForm4::CheckBox1Click()
{
    Image1Click();
}

void TForm4::Label1Click()
{
    // The box's change starts the new test.
    CheckBox1->toggle();
}

void TForm4::ShowQuestion()
{
    // Memo1 is hidden and the rows are moved back to their fixed tops and shown, which undoes
    // WriteReport.
    Memo1->hide();
    const auto rows = answerRows();
    for (int i = 0; i < 4; ++i) {
        rows[size_t(i)]->move(L::AnswerRowLeft, L::AnswerRowTops[i]);
        rows[size_t(i)]->show();
    }

    // Raises when the test has no current question, before any label is touched.
    const int q = m_quiz.currentQuestionLine();
    const QString question = m_quiz.questionLabelText();
    LabelQ->setText(labelText(question));
    const auto labels = answerLabels();
    QString answers[4];
    for (int k = 1; k <= 4; ++k) {
        answers[k - 1] = m_quiz.bank().screenAnswerText(q, k);
        labels[size_t(k - 1)]->setText(labelText(answers[k - 1]));
    }

    // Fonts are set after all the texts, from the Big5 length of the whole question label (heading
    // included) and of each answer.
    setNavyFont(LabelQ, QuestionFontPoints(icd::Big5Length(question)));
    for (int k = 1; k <= 4; ++k)
        setNavyFont(labels[size_t(k - 1)], AnswerFontPoints(icd::Big5Length(answers[k - 1])));
}

void TForm4::RecordAnswer(const QString &answer)
{
    switch (m_quiz.recordAnswer(answer)) {
    case Assessment::Next::Question:
        ShowQuestion();
        break;
    case Assessment::Next::Report:
        WriteReport();
        break;
    // The test has no questions and no answer is taken, so the screen stays unchanged.
    case Assessment::Next::Nothing:
        break;
    }
}

void TForm4::WriteReport()
{
    Memo1->show();
    for (QFrame *row : answerRows())
        row->hide();
    Memo1->clear();

    // The report text goes into Memo1 and the verdict line replaces the question in LabelQ.
    const AssessmentReport report = m_quiz.report();
    Memo1->setPlainText(labelText(report.text));
    LabelQ->setText(report.verdictLine);
}
