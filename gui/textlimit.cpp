/*
 * Holds text input to TextFieldLimit characters. A line edit gets a lower maximum length, and a
 * memo box cuts each paste or drop; both then show the same tooltip note.
 */
#include "gui/textlimit.h"

#include <QLineEdit>
#include <QMimeData>
#include <QToolTip>

namespace {

void showNote(QWidget *field)
{
    // The note is anchored at the field's bottom-left corner, mapped to screen coordinates.
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), TextFieldLimitNote(), field);
}

} // namespace

QString TextFieldLimitNote()
{
    return QStringLiteral("最多只能輸入 %L1 個字,超過的部分沒有放入。").arg(TextFieldLimit);
}

void LimitTextField(QLineEdit *field)
{
    if (field->maxLength() > TextFieldLimit)
        field->setMaxLength(TextFieldLimit);
    // Also called for input a validator refuses: only a full field is the
    // limit's doing.
    QObject::connect(field, &QLineEdit::inputRejected, field, [field] {
        if (field->text().size() >= field->maxLength())
            showNote(field);
    });
}

LimitedTextBox::LimitedTextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

void LimitedTextBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || source->text().size() <= TextFieldLimit) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Only the first TextFieldLimit characters go in, as plain text; any other formats the source
    // carried are left out.
    QMimeData cut;
    cut.setText(source->text().left(TextFieldLimit));
    QPlainTextEdit::insertFromMimeData(&cut);
    showNote(this);
}
