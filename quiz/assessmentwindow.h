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
class AssessmentWindow final : public ModuleWindow {
    Q_OBJECT
public:
    // The question bank at bankPath; a fixed seed in place of the clock, for
    // a test that must draw the same questions every time.
    explicit AssessmentWindow(const QString &bankPath, std::optional<std::uint32_t> seed = std::nullopt,
                    QWidget *parent = nullptr);

    const Assessment &assessment() const { return m_quiz; }

    ImageButton *newTestButton() const { return m_newTestButton; }
    ImageButton *previousButton() const { return m_previousButton; }
    QCheckBox *wholeBankBox() const { return m_wholeBankBox; }
    QLabel *wholeBankLabel() const { return m_wholeBankLabel; }
    ImageButton *closeButton() const { return m_closeButton; }
    QLabel *questionLabel() const { return m_questionLabel; }
    // Answer rows 1 to 4, each an answer picture and its label.
    const std::array<QFrame *, 4> &answerRows() const { return m_answerRows; }
    const std::array<ImageButton *, 4> &answerButtons() const { return m_answerButtons; }
    const std::array<QLabel *, 4> &answerLabels() const { return m_answerLabels; }
    QPlainTextEdit *reportText() const { return m_reportText; }

protected:
    void onActivated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPictureReleased(ImageButton *picture);
    void startNewTest();
    void goBack();
    void onWholeBankToggled();
    void onWholeBankLabelClicked();
    void showQuestion();
    void recordAnswer(const QString &answer);
    void writeReport();

    QFrame *m_buttonStrip = nullptr;
    ImageButton *m_newTestButton = nullptr;
    ImageButton *m_previousButton = nullptr;
    QCheckBox *m_wholeBankBox = nullptr;
    QLabel *m_wholeBankLabel = nullptr;
    ImageButton *m_closeButton = nullptr;
    QFrame *m_questionPanel = nullptr;
    QLabel *m_questionLabel = nullptr;
    std::array<QFrame *, 4> m_answerRows{};
    std::array<ImageButton *, 4> m_answerButtons{};
    std::array<QLabel *, 4> m_answerLabels{};
    QPlainTextEdit *m_reportText = nullptr;

    Assessment m_quiz;
    std::optional<std::uint32_t> m_seed;
    bool m_firstActivation = true;
    bool m_wholeBankLabelPressed = false;
};
