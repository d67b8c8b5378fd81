/*
 * Button pictures are painted in code. EmptyPicture makes a transparent pixmap at the screen's
 * device pixel ratio, and ButtonPicture paints a gradient rounded square on it, then calls
 * PaintGlyph for the white symbol inside an inset box. Each glyph is placed by fractions of its
 * box's width and height, so one drawing serves any size.
 */
#include "gui/artwork.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

qreal PictureScale()
{
    // Painted at the screen's own scale: crisp on a 2x screen, and no work
    // spent on pixels a 1x screen never shows.
    qreal scale = 1.0;
    // The ratio is taken only when it is above 1; with no primary screen, or a ratio below 1, the
    // scale stays 1.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        scale = std::max(scale, screen->devicePixelRatio());
    return scale;
}

QPixmap EmptyPicture(QSize size, const QColor &fill)
{
    const qreal scale = PictureScale();
    // The device size is the logical size times the scale: 32×32 at 2 gives 64×64 pixels, which
    // still draw as 32×32 once the ratio is set.
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(fill);
    return pixmap;
}

namespace {

void paintDigit(QPainter &painter, int digit, const QRectF &box)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(int(box.height() * 0.9));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, QString::number(digit));
}

} // namespace

void PaintGlyph(QPainter &painter, Glyph glyph, const QRectF &box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = box.width();
    const qreal h = box.height();
    const qreal x = box.left();
    const qreal y = box.top();
    // The stroke is 12% of the box width but never under 2 pixels, so a 10-wide box gets a 2-pixel
    // line, not 1.2.
    QPen pen(Qt::white, std::max(2.0, w * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::House: {
        // The house is drawn from filled shapes only, with the door cut out of the body so that
        // the button colour shows through.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        QPainterPath roof;
        roof.moveTo(x + w * 0.5, y + h * 0.08);
        roof.lineTo(x + w * 0.98, y + h * 0.5);
        roof.lineTo(x + w * 0.02, y + h * 0.5);
        roof.closeSubpath();
        painter.drawPath(roof);
        QPainterPath body;
        body.addRect(QRectF(x + w * 0.18, y + h * 0.48, w * 0.64, h * 0.44));
        QPainterPath door;
        door.addRect(QRectF(x + w * 0.42, y + h * 0.64, w * 0.16, h * 0.28));
        painter.drawPath(body.subtracted(door));
        break;
    }
    case Glyph::BackArrow: {
        QPainterPath path;
        path.moveTo(x + w * 0.85, y + h * 0.85);
        path.lineTo(x + w * 0.85, y + h * 0.55);
        path.cubicTo(x + w * 0.85, y + h * 0.35, x + w * 0.7, y + h * 0.3, x + w * 0.5, y + h * 0.3);
        path.lineTo(x + w * 0.2, y + h * 0.3);
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        QPainterPath head;
        head.moveTo(x + w * 0.02, y + h * 0.3);
        head.lineTo(x + w * 0.32, y + h * 0.05);
        head.lineTo(x + w * 0.32, y + h * 0.55);
        head.closeSubpath();
        painter.drawPath(head);
        break;
    }
    // Plus draws its vertical bar, then falls through to Minus for the horizontal bar that both
    // share.
    case Glyph::Plus:
        painter.drawLine(QPointF(x + w * 0.5, y + h * 0.12), QPointF(x + w * 0.5, y + h * 0.88));
        [[fallthrough]];
    case Glyph::Minus:
        painter.drawLine(QPointF(x + w * 0.12, y + h * 0.5), QPointF(x + w * 0.88, y + h * 0.5));
        break;
    case Glyph::Cross:
        painter.drawLine(QPointF(x + w * 0.15, y + h * 0.15), QPointF(x + w * 0.85, y + h * 0.85));
        painter.drawLine(QPointF(x + w * 0.85, y + h * 0.15), QPointF(x + w * 0.15, y + h * 0.85));
        break;
    case Glyph::HandOff: {
        QPainterPath path;
        path.moveTo(x + w * 0.1, y + h * 0.9);
        path.cubicTo(x + w * 0.1, y + h * 0.45, x + w * 0.35, y + h * 0.4, x + w * 0.65, y + h * 0.4);
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        QPainterPath head;
        head.moveTo(x + w * 0.98, y + h * 0.4);
        head.lineTo(x + w * 0.6, y + h * 0.1);
        head.lineTo(x + w * 0.6, y + h * 0.7);
        head.closeSubpath();
        painter.drawPath(head);
        break;
    }
    case Glyph::Magnifier: {
        const qreal radius = w * 0.28;
        const QPointF centre(x + w * 0.4, y + h * 0.4);
        painter.drawEllipse(centre, radius, radius);
        // The handle is 1.6 times as thick as the ring and starts 0.72 of the radius along each
        // axis, which puts it at about the ring's edge on the diagonal.
        QPen handle = pen;
        handle.setWidthF(pen.widthF() * 1.6);
        painter.setPen(handle);
        const qreal reach = radius * 0.72;
        painter.drawLine(centre + QPointF(reach, reach), QPointF(x + w * 0.92, y + h * 0.92));
        break;
    }
    case Glyph::Digit1:
    case Glyph::Digit2:
    case Glyph::Digit3:
    case Glyph::Digit4:
        // Digit1 to Digit4 are consecutive in the enum, so the offset from Digit1 plus 1 is the
        // number drawn; Digit3 gives 3.
        paintDigit(painter, int(glyph) - int(Glyph::Digit1) + 1, box);
        break;
    }
    painter.restore();
}

QPixmap ButtonPicture(Glyph glyph, const QColor &background, QSize size)
{
    QPixmap pixmap = EmptyPicture(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on whole pixels instead of blurring it across
    // two.
    const QRectF box(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    // The corner radius is 20% of the shorter side and the glyph inset 22%. For a 40×40 button the
    // radius is 8, and the glyph box is 39 − 2×8.8, about 21 wide.
    const qreal radius = std::min(size.width(), size.height()) * 0.2;
    QLinearGradient gloss(box.topLeft(), box.bottomLeft());
    gloss.setColorAt(0.0, background.lighter(140));
    gloss.setColorAt(0.5, background);
    gloss.setColorAt(1.0, background.darker(125));
    painter.setPen(QPen(background.darker(150), 1.0));
    painter.setBrush(gloss);
    painter.drawRoundedRect(box, radius, radius);
    const qreal inset = std::min(size.width(), size.height()) * 0.22;
    PaintGlyph(painter, glyph, box.adjusted(inset, inset, -inset, -inset));
    return pixmap;
}
