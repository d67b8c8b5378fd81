#pragma once

#include <QPlainTextEdit>

class QLineEdit;

// The most characters a text field takes: more than any code, name or
// search needs, and a pasted document is cut here instead of being kept
// and laid out again on every key.
inline constexpr int TextFieldLimit = 1000;

// What the user is told when a paste or a drop went past the limit.
QString TextFieldLimitNote();

// Holds the field to TextFieldLimit characters (a field with a smaller
// limit keeps its own): what would go past it is refused, and a note at
// the field says so.
void LimitTextField(QLineEdit *field);

// A memo box whose own text may be long, but into which one paste or drop
// brings at most TextFieldLimit characters; the rest is refused, with the
// same note.
class LimitedTextBox final : public QPlainTextEdit {
public:
    explicit LimitedTextBox(QWidget *parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData *source) override;
};
