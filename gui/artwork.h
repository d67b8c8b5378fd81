#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// The program's own artwork, painted in code so that it stays crisp at any
// screen scale. Every window takes its button pictures from here.

enum class Glyph {
    House,      // home / new start
    BackArrow,  // back one step
    Plus,       // expand all
    Minus,      // collapse all
    Cross,      // close
    HandOff,    // curved arrow: send the code on
    Magnifier,  // search
    Digit1,
    Digit2,
    Digit3,
    Digit4,
};

namespace ButtonColor {
inline const QColor Blue{40, 110, 200};
inline const QColor Green{46, 150, 70};
inline const QColor Orange{240, 140, 30};
inline const QColor Red{210, 45, 45};
} // namespace ButtonColor

// A white glyph on a glossy rounded square of the given colour.
QPixmap ButtonPicture(Glyph glyph, const QColor &background, QSize size);

// The device pixel ratio pictures are painted at: the screen's.
qreal PictureScale();

// A picture of the given size at PictureScale(), filled with fill.
QPixmap EmptyPicture(QSize size, const QColor &fill = Qt::transparent);

// Paints the glyph alone, white, inside box.
void PaintGlyph(QPainter &painter, Glyph glyph, const QRectF &box);
