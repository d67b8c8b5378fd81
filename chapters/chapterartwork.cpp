/*
 * Paints the chapter browser's tile and bar backgrounds, and lays out their text as TextRun lists
 * that DrawTextRuns later paints over a picture. Each background is either a glossy gradient with
 * a shine or a pale gradient, drawn with antialiasing into a pixmap from EmptyPicture. Text
 * positions are worked out from the metrics of a Times code face and a 細明體 title face at fixed
 * point sizes, so the layout and the painting must use the same families and sizes.
 */
#include "chapters/chapterartwork.h"

#include "gui/artwork.h"
#include "core/big5text.h"
#include "core/codetext.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace {

const QString tileCodeFamily = QStringLiteral("Times");
const QString tileTitleFamily = QStringLiteral("細明體");

// The gradient runs from top to bottom: much lighter at the top, a sharp step between 0.45 and
// 0.55, and darker at the bottom, inside a one-pixel outline that is darker still. A translucent
// white shine is then laid over the upper half.
void paintGloss(QPainter &painter, const QRectF &box, const QColor &colour, qreal radius)
{
    QLinearGradient gloss(box.topLeft(), box.bottomLeft());
    gloss.setColorAt(0.0, colour.lighter(175));
    gloss.setColorAt(0.45, colour.lighter(115));
    gloss.setColorAt(0.55, colour);
    gloss.setColorAt(1.0, colour.darker(115));
    painter.setPen(QPen(colour.darker(140), 1.0));
    painter.setBrush(gloss);
    painter.drawRoundedRect(box, radius, radius);
    // The shine on the upper half.
    QRectF shine = box.adjusted(3, 1.5, -3, -box.height() * 0.5);
    QLinearGradient light(shine.topLeft(), shine.bottomLeft());
    light.setColorAt(0.0, QColor(255, 255, 255, 150));
    light.setColorAt(1.0, QColor(255, 255, 255, 20));
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawRoundedRect(shine, radius * 0.7, radius * 0.7);
}

void paintAsterisk(QPainter &painter, QPointF centre, qreal radius)
{
    painter.setPen(QPen(QColor(220, 0, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // The angles are 90°, 150° and 210°; each line runs through the centre and spans two
        // radii, giving six arms 60° apart.
        const qreal angle = M_PI / 2 + i * M_PI / 3;
        const QPointF arm(radius * std::cos(angle), radius * std::sin(angle));
        painter.drawLine(centre - arm, centre + arm);
    }
}

qreal widthAt(const QString &family, int points, bool bold, const QString &text)
{
    return QFontMetricsF(FontAtPoints(QFont(family), points, bold)).horizontalAdvance(text);
}

int heightAt(const QString &family, int points, bool bold)
{
    return QFontMetrics(FontAtPoints(QFont(family), points, bold)).height();
}

} // namespace

QPixmap ChapterTilePicture(QSize size)
{
    QPixmap pixmap = EmptyPicture(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is inset by half a pixel, so the one-pixel outline sits on pixel centres and is not
    // cut off at the edges.
    paintGloss(painter, QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0), QColor(110, 185, 240), 8);
    return pixmap;
}

QPixmap BarPicture(BarStyle style, QSize size)
{
    QPixmap pixmap = EmptyPicture(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    switch (style) {
    case BarStyle::Chapter:
        paintGloss(painter, box, QColor(95, 150, 235), 5);
        break;
    case BarStyle::Path:
        paintGloss(painter, box, QColor(110, 200, 110), 5);
        break;
    case BarStyle::Plain:
    case BarStyle::MostSpecific: {
        QLinearGradient pale(box.topLeft(), box.bottomLeft());
        pale.setColorAt(0.0, QColor(255, 255, 225));
        pale.setColorAt(1.0, QColor(250, 238, 180));
        painter.setPen(QPen(QColor(205, 185, 120), 1.0));
        painter.setBrush(pale);
        painter.drawRoundedRect(box, 3, 3);
        if (style == BarStyle::MostSpecific)
            paintAsterisk(painter, QPointF(size.width() - 6.0, 6.0), 3.6);
        break;
    }
    }
    return pixmap;
}

QList<TextRun> ChapterTileRuns(QSize size, int number, const QString &code, const QString &title)
{
    const int w = size.width();
    const int h = size.height();
    QList<TextRun> runs;
    runs << TextRun{QString::number(number), QPointF(6, 1), 8, CodeBlue};
    const int codeWidth = int(widthAt(tileCodeFamily, 10, true, code));
    // Centred across the tile: a tile 100 wide and a code 40 wide give x = 30.
    runs << TextRun{code, QPointF((w - codeWidth) / 2, 1), 10, CodeBlue, tileCodeFamily, true};

    const int titleHeight = heightAt(tileTitleFamily, 12, false);
    const int titleWidth = int(widthAt(tileTitleFamily, 12, false, title));
    // A title that fits on one line is centred both ways and lowered by 6 px.
    if (titleWidth <= w) {
        runs << TextRun{title, QPointF((w - titleWidth) / 2, (h - titleHeight) / 2 + 6), 12, Qt::black,
                        tileTitleFamily};
    } else {
        // A wider title becomes two lines at the left edge, centred as a block of two line heights
        // with the same 6-px drop. The second line continues from the character where the first
        // one stopped.
        const QString line1 = icd::LeftBig5(title, 16);
        const QString line2 = icd::LeftBig5(title.mid(line1.size()), 100);
        const int y = (h - 2 * titleHeight) / 2 + 6;
        runs << TextRun{line1, QPointF(0, y), 12, Qt::black, tileTitleFamily};
        runs << TextRun{line2, QPointF(0, y + titleHeight), 12, Qt::black, tileTitleFamily};
    }
    return runs;
}

QList<TextRun> ChapterBarRuns(QSize size, int number, const QString &title, const QString &code)
{
    const QFont face = CodeBarFont();
    const int h = size.height();
    QList<TextRun> runs;
    const QString numberText = QString::number(number) + QLatin1Char(' ');
    runs << TextRun{numberText, QPointF(2, 1), 10, CodeBlue};
    // The runs follow each other from x = 2, each one moving x on by its width plus a 2-px gap. A
    // number text 14 wide puts the title at x = 18.
    qreal x = 2 + widthAt(face.family(), 10, false, numberText) + 2;
    const QString titleText = title + QLatin1Char(' ');
    // Each run is centred vertically by the height of its own face and size.
    runs << TextRun{titleText, QPointF(x, (h - heightAt(face.family(), 12, false)) / 2), 12, Qt::black};
    x += widthAt(face.family(), 12, false, titleText) + 2;
    runs << TextRun{code, QPointF(x, (h - heightAt(tileCodeFamily, 10, true)) / 2), 10, CodeBlue, tileCodeFamily,
                    true};
    return runs;
}

void DrawTextRuns(QPixmap &picture, const QList<TextRun> &runs)
{
    // The painter works on the caller's pixmap, with CodeBarFont() passed as the base face.
    QPainter painter(&picture);
    PaintTextRuns(painter, CodeBarFont(), runs);
}
