#pragma once

#include "gui/modulewindow.h"
#include "quiz/assessment.h"

#include <array>
#include <cstdint>
#include <optional>

class ImageButton;
class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;

// The assessment window: one question at a time with four answer pictures,
// then the report of wrong and right answers, the score and its verdict.
// The first activation starts the first test; closing keeps the test.
class TForm4 final : public ModuleWindow {
    Q_OBJECT
public:
    // The question bank at bankPath; a fixed seed in place of the clock, for
    // a test that must draw the same questions every time.
    TForm4(const QString &bankPath, const MessageSink &messages, std::optional<std::uint32_t> seed = std::nullopt,
           QWidget *parent = nullptr);

    const Assessment &assessment() const { return m_quiz; }

    QFrame *Panel2 = nullptr;
    ImageButton *Image1 = nullptr;
    ImageButton *Image2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *Label1 = nullptr;
    ImageButton *Image13 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *LabelQ = nullptr;
    // Answer rows 1 to 4.
    QFrame *Panel6 = nullptr;
    QFrame *Panel4 = nullptr;
    QFrame *Panel3 = nullptr;
    QFrame *Panel5 = nullptr;
    ImageButton *ImageA1 = nullptr;
    ImageButton *ImageA2 = nullptr;
    ImageButton *ImageA3 = nullptr;
    ImageButton *ImageA4 = nullptr;
    QLabel *LabelA1 = nullptr;
    QLabel *LabelA2 = nullptr;
    QLabel *LabelA3 = nullptr;
    QLabel *LabelA4 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

protected:
    void FormActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Image1MouseUp(ImageButton *picture);
    void Image1Click();
    void Image2Click();
    void CheckBox1Click();
    void Label1Click();
    void ShowQuestion();
    void RecordAnswer(const QString &answer);
    void WriteReport();

    std::array<QFrame *, 4> answerRows() const { return {Panel6, Panel4, Panel3, Panel5}; }
    std::array<QLabel *, 4> answerLabels() const { return {LabelA1, LabelA2, LabelA3, LabelA4}; }

    Assessment m_quiz;
    std::optional<std::uint32_t> m_seed;
    bool FirstActivation = true;
    bool m_label1Pressed = false;
};
