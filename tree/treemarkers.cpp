/*
 * Paints a node marker at run time on the trees' background: a white rounded square, one
 * horizontal bar for both states, and a vertical bar added only for the collapsed state, which
 * makes a plus.
 */
#include "tree/treemarkers.h"

#include "gui/artwork.h"

#include <QPainter>

QPixmap TreeMarkerPicture(bool expanded)
{
    constexpr int side = 21;
    QPixmap picture = EmptyPicture(QSize(side, side), TreeBackground);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey(128, 128, 128);
    painter.setPen(QPen(grey, 1.2));
    painter.setBrush(Qt::white);
    const QRectF frame(4.5, 4.5, 11, 11);
    painter.drawRoundedRect(frame, 2.5, 2.5);
    painter.setPen(QPen(grey, 1.6, Qt::SolidLine, Qt::FlatCap));
    const QPointF centre = frame.center();
    painter.drawLine(centre - QPointF(3.5, 0), centre + QPointF(3.5, 0));
    if (!expanded)
        painter.drawLine(centre - QPointF(0, 3.5), centre + QPointF(0, 3.5));
    return picture;
}
