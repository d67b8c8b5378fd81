#include "gui/imagebutton.h"

#include <QMouseEvent>

namespace {
constexpr int pressOffset = 2;
}

ImageButton::ImageButton(QWidget *parent)
    : PictureBox(parent)
{
}

void ImageButton::mousePressEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
        return;
    event->accept();
    if (m_pressedButton != Qt::NoButton)
        return; // a second button while one is held changes nothing
    m_pressedButton = button;
    move(pos() + QPoint(pressOffset, pressOffset));
    emit pressed(this);
}

void ImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != m_pressedButton || m_pressedButton == Qt::NoButton)
        return;
    event->accept();
    const bool leftPress = m_pressedButton == Qt::LeftButton;
    // The press moved the picture; test the release against where it stood.
    const bool overPicture = rect().contains(event->position().toPoint());
    moveBack();
    // A left press owns the mouse until its release; the other buttons act
    // only when released over the picture. The picture goes back either way.
    if (leftPress || overPicture)
        emit released(this);
}

void ImageButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is a second press.
    mousePressEvent(event);
}

void ImageButton::hideEvent(QHideEvent *event)
{
    // Hidden while held down (its window closed by a key): no release will
    // come, so put it back now.
    moveBack();
    QWidget::hideEvent(event);
}

void ImageButton::moveBack()
{
    if (m_pressedButton == Qt::NoButton)
        return;
    m_pressedButton = Qt::NoButton;
    move(pos() - QPoint(pressOffset, pressOffset));
}

ImageButton *NewImageButton(QWidget *parent, const QRect &geometry, const QPixmap &picture)
{
    auto *button = new ImageButton(parent);
    button->setGeometry(geometry);
    button->setPicture(picture);
    return button;
}

ImageButton *NewGlyphButton(QWidget *parent, const QRect &geometry, Glyph glyph, const QColor &colour)
{
    return NewImageButton(parent, geometry, ButtonPicture(glyph, colour, geometry.size()));
}
