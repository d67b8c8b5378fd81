/*
 * Shows either a stored picture or a painter callback, and setting one clears the other.
 * paintEvent prefers the painter, giving it the whole widget rect with antialiasing and smooth
 * scaling; with neither set, it paints nothing.
 */
#include "app/picturebox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_painter = nullptr;
    update();
}

void PictureBox::setPainter(Painter painter)
{
    m_painter = std::move(painter);
    m_picture = QPixmap();
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_painter)
        m_painter(painter, rect());
    else if (!m_picture.isNull())
        painter.drawPixmap(rect(), m_picture);
}
