/*
 * Builds the pieces the windows share: fonts by family at a pixel size, one colour for every text
 * role, and labels, pink limited fields and raised panels. Each piece is placed by absolute
 * geometry and owned by its parent.
 */
#include "gui/windowstyle.h"

#include "gui/textlimit.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {

QFont face(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

QFont MingFont(int pixels)
{
    return face(QStringLiteral("細明體"), pixels);
}

QFont KaiFont(int pixels)
{
    return face(QStringLiteral("標楷體"), pixels);
}

void SetTextColour(QWidget *widget, const QColor &colour)
{
    // Changes a copy of the widget's current palette, so any role not listed keeps its colour.
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

QLabel *NewLabel(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

QLabel *NewLabel(QWidget *parent, const QString &text, const QPoint &position)
{
    auto *label = new QLabel(text, parent);
    label->move(position);
    // The size fits the text in the label's font at this moment; a font set afterwards needs
    // another adjustSize.
    label->adjustSize();
    return label;
}

QLineEdit *NewField(QWidget *parent, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setGeometry(geometry);
    // Replaces Qt's default maximum length of 32767 with TextFieldLimit and adds the note shown on
    // refused input.
    LimitTextField(edit);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, FieldPink);
    edit->setPalette(palette);
    return edit;
}

QFrame *NewRaisedPanel(QWidget *parent, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(geometry);
    return panel;
}
