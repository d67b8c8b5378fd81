/*
 * Paints the main menu's six pictures with QPainter: a warm background with a title banner, four
 * green buttons each with a white line icon and two text lines, and a red exit cross. It also
 * reads the same pictures back from one raw pixel resource. MainMenuPixmap takes the baked pixels
 * at scale 1 and paints otherwise. Baker and reader must agree on the order of
 * AllMainMenuPictures, on MainMenuPictureSize and on MainMenuPictureFormat, or the resource no
 * longer lines up.
 */
#include "mainmenu/mainmenuartwork.h"

#include "gui/artwork.h"
#include "gui/titles.h"
#include "gui/windowstyle.h"

#include <QFontMetricsF>
#include <QResource>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// One white line drawing for each module button.
enum class MenuIcon { Outline, Tree, Pencil, Magnifier };

// Draws the icon in white inside box, with every coordinate a fraction of the box's width or
// height so the icon scales with it. Saving and restoring the painter keeps the caller's pen,
// brush and transform untouched.
void paintMenuIcon(QPainter &p, MenuIcon icon, const QRectF &box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = box.width();
    const qreal h = box.height();
    const QPointF o = box.topLeft();
    // The pen is 8% of the width but at least 2 pixels: the 52.08-wide icon box of a 93-high
    // button gives about 4.2.
    QPen pen(Qt::white, std::max(2.0, w * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (icon) {
    case MenuIcon::Outline:
        for (int row = 0; row < 4; ++row) {
            // Rows sit at 15%, 38%, 61% and 84% of the height. The first row has no indent, the
            // middle two are indented 15% and the last 30%.
            const qreal yy = o.y() + h * (0.15 + row * 0.23);
            const qreal indent = (row == 0 ? 0.0 : (row == 3 ? 0.3 : 0.15)) * w;
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(o.x() + indent + w * 0.06, yy), w * 0.04, w * 0.04);
            p.drawLine(QPointF(o.x() + indent + w * 0.2, yy), QPointF(o.x() + w * 0.95, yy));
        }
        break;
    case MenuIcon::Tree: {
        p.setBrush(Qt::white);
        // A root with two children, the left one having two children of its own. The filled node
        // circles are drawn after the lines, so they cover the line ends.
        const QPointF root(o.x() + w * 0.5, o.y() + h * 0.15);
        const QPointF a(o.x() + w * 0.2, o.y() + h * 0.55);
        const QPointF b(o.x() + w * 0.8, o.y() + h * 0.55);
        const QPointF c(o.x() + w * 0.05, o.y() + h * 0.88);
        const QPointF d(o.x() + w * 0.38, o.y() + h * 0.88);
        p.drawLine(root, a);
        p.drawLine(root, b);
        p.drawLine(a, c);
        p.drawLine(a, d);
        for (const QPointF &n : {root, a, b, c, d})
            p.drawEllipse(n, w * 0.08, w * 0.08);
        break;
    }
    case MenuIcon::Pencil: {
        // The pencil is drawn about the box centre, turned 45 degrees counterclockwise so its tip
        // points up and to the right.
        p.translate(box.center());
        p.rotate(-45);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // A length of 1.1 widths fits because it lies along the diagonal, which is about 1.41
        // widths long.
        const qreal len = w * 1.1;
        const qreal thick = w * 0.24;
        // The body covers the first 68% of the length, and a translucent band is laid over it from
        // 10% to 16%.
        p.drawRoundedRect(QRectF(-len / 2, -thick / 2, len * 0.68, thick), thick * 0.2, thick * 0.2);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawRect(QRectF(-len / 2 + len * 0.1, -thick / 2, len * 0.06, thick));
        QPainterPath tip;
        tip.moveTo(len * 0.2, -thick / 2);
        tip.lineTo(len / 2, 0);
        tip.lineTo(len * 0.2, thick / 2);
        tip.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(tip);
        break;
    }
    case MenuIcon::Magnifier:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(o.x() + w * 0.05, o.y() + h * 0.05, w * 0.6, h * 0.6));
        // The handle uses a thicker pen, 14% of the width, and runs from just outside the lens
        // toward the lower right corner.
        pen.setWidthF(w * 0.14);
        p.setPen(pen);
        p.drawLine(QPointF(o.x() + w * 0.6, o.y() + h * 0.6), QPointF(o.x() + w * 0.92, o.y() + h * 0.92));
        break;
    }
    p.restore();
}

// Lays a vertical warm gradient, then a translucent white radial glow centred a little below the
// middle, then a rounded banner. The title is drawn on the banner twice, first shifted 2 pixels as
// a shadow.
QPixmap MainBackgroundPicture(QSize size, const QString &title)
{
    QPixmap pixmap = EmptyPicture(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient warm(0, 0, 0, size.height());
    warm.setColorAt(0.0, QColor(255, 236, 170));
    warm.setColorAt(1.0, QColor(250, 170, 80));
    p.fillRect(QRect(QPoint(), size), warm);
    QRadialGradient glow(QPointF(size.width() * 0.5, size.height() * 0.55), size.width() * 0.6);
    glow.setColorAt(0.0, QColor(255, 255, 255, 90));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRect(QPoint(), size), glow);

    // The banner keeps 30-pixel side margins and is 74 high; on the 700-wide background it is 640
    // wide.
    const QRectF banner(30, 28, size.width() - 60, 74);
    QLinearGradient bannerFill(banner.topLeft(), banner.bottomLeft());
    bannerFill.setColorAt(0.0, QColor(230, 110, 30));
    bannerFill.setColorAt(1.0, QColor(190, 70, 20));
    p.setPen(QPen(QColor(150, 50, 10), 2));
    p.setBrush(bannerFill);
    p.drawRoundedRect(banner, 18, 18);
    QFont font = KaiFont(34);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(90, 30, 0, 120));
    p.drawText(banner.translated(2, 2), Qt::AlignCenter, title);
    p.setPen(Qt::white);
    p.drawText(banner, Qt::AlignCenter, title);
    return pixmap;
}

// Draws a rounded green gradient with a gloss over its upper half and the icon at the left. The
// two text lines to its right meet at the middle: line1 is bottom-aligned above it and line2
// top-aligned below.
QPixmap MenuButtonPicture(MenuIcon icon, const QString &line1, const QString &line2, QSize size)
{
    QPixmap pixmap = EmptyPicture(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 pixel so the 2-pixel border is not cut off at the picture's edges.
    const QRectF box(1, 1, size.width() - 2, size.height() - 2);
    QLinearGradient green(box.topLeft(), box.bottomLeft());
    green.setColorAt(0.0, QColor(120, 205, 110));
    green.setColorAt(0.5, QColor(50, 150, 60));
    green.setColorAt(1.0, QColor(30, 110, 40));
    p.setPen(QPen(QColor(20, 80, 30), 2));
    p.setBrush(green);
    p.drawRoundedRect(box, 16, 16);
    // gloss on the upper half
    QPainterPath gloss;
    gloss.addRoundedRect(box.adjusted(4, 3, -4, -box.height() / 2), 12, 12);
    p.fillPath(gloss, QColor(255, 255, 255, 50));

    // The icon is 56% of the height and vertically centred 18 pixels in: at 93 high it is 52.08
    // square at y 20.46.
    const qreal iconSize = size.height() * 0.56;
    paintMenuIcon(p, icon, QRectF(18, (size.height() - iconSize) / 2, iconSize, iconSize));

    // The text starts 12 pixels after the icon and ends 10 from the right edge: at 212 wide it
    // spans 119.92 pixels from x 82.08.
    const QRectF textBox(18 + iconSize + 12, 8, size.width() - iconSize - 40, size.height() - 16);
    // Starts at 22 pixels; the loop below steps down one pixel at a time and stops at 12 even if a
    // line still overflows.
    QFont font = KaiFont(22);
    font.setBold(true);
    // The longest label must fit on its line.
    while (font.pixelSize() > 12
           && std::max(QFontMetricsF(font).horizontalAdvance(line1), QFontMetricsF(font).horizontalAdvance(line2))
               > textBox.width())
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text box is split at its half, and the second line starts 2 pixels below the split.
    p.drawText(textBox.adjusted(0, 0, 0, -textBox.height() / 2), Qt::AlignLeft | Qt::AlignBottom, line1);
    p.drawText(textBox.adjusted(0, textBox.height() / 2 + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, line2);
    return pixmap;
}

// Every module button shares the top line ICD10 and the size MainMenuPictureSize gives all
// pictures other than the background and the exit.
QPixmap MenuButtonPicture(MenuIcon icon, const QString &line2)
{
    return MenuButtonPicture(icon, QStringLiteral("ICD10"), line2, MainMenuPictureSize(MainMenuPicture::ChapterMenu));
}

} // namespace

// The background matches the 700 by 500 window, and the exit is 60 square. Changing any size
// changes the resource length that BakedMainMenuPicture checks.
QSize MainMenuPictureSize(MainMenuPicture picture)
{
    switch (picture) {
    case MainMenuPicture::Background:
        return {700, 500};
    case MainMenuPicture::Exit:
        return {60, 60};
    default:
        return {212, 93};
    }
}

// Both formats take 4 bytes a pixel, which is what the byte count in BakedMainMenuPicture assumes.
QImage::Format MainMenuPictureFormat(MainMenuPicture picture)
{
    // The background fills the window: opaque pixels are copied, not blended.
    return picture == MainMenuPicture::Background ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
}

// The empty pixmap at the end is reached only for a value outside the enumeration.
QPixmap PaintMainMenuPicture(MainMenuPicture picture)
{
    switch (picture) {
    case MainMenuPicture::Background:
        return MainBackgroundPicture(MainMenuPictureSize(picture), ProgramTitle);
    case MainMenuPicture::ChapterMenu:
        return MenuButtonPicture(MenuIcon::Outline, QStringLiteral("章節層次瀏覽"));
    case MainMenuPicture::TreeMenu:
        return MenuButtonPicture(MenuIcon::Tree, QStringLiteral("樹狀瀏覽"));
    case MainMenuPicture::QuizMenu:
        return MenuButtonPicture(MenuIcon::Pencil, QStringLiteral("評量測驗"));
    case MainMenuPicture::SearchMenu:
        return MenuButtonPicture(MenuIcon::Magnifier, QStringLiteral("編碼查詢"));
    case MainMenuPicture::Exit:
        return ButtonPicture(Glyph::Cross, ButtonColor::Red, MainMenuPictureSize(picture));
    }
    return {};
}

// Points into the compiled-in resource instead of copying it, whenever the alignment allows.
QImage BakedMainMenuPicture(MainMenuPicture picture)
{
    // The pictures lie one after another, in the order of AllMainMenuPictures.
    const auto bytes = [](MainMenuPicture p) {
        const QSize size = MainMenuPictureSize(p);
        return qint64(size.width()) * size.height() * 4;
    };
    // The offset adds up the pictures whose enumerator value is lower, so the enumeration must
    // follow the order of AllMainMenuPictures. For TreeMenu that is 700×500×4 = 1,400,000 plus
    // 212×93×4 = 78,864, giving 1,478,864.
    qint64 offset = 0, total = 0;
    for (MainMenuPicture p : AllMainMenuPictures) {
        if (int(p) < int(picture))
            offset += bytes(p);
        total += bytes(p);
    }
    const QResource baked(QStringLiteral(":/mainmenu/pictures"));
    // A compressed resource has no raw pixels to point at. Any total other than 1,400,000 +
    // 4×78,864 + 60×60×4 = 1,729,856 bytes means the layout does not match, so the picture is
    // painted instead.
    if (!baked.isValid() || baked.compressionAlgorithm() != QResource::NoCompression || baked.size() != total)
        return {};
    const QSize size = MainMenuPictureSize(picture);
    const uchar *data = baked.data() + offset;
    // Wraps the read-only resource memory with the default row length of width×4 bytes, which
    // matches the baked rows, since 32-bit pixels need no row padding.
    const QImage pixels(data, size.width(), size.height(), MainMenuPictureFormat(picture));
    // The pixels stay where the executable holds them, unless they are not
    // aligned for 32-bit reads.
    if (reinterpret_cast<quintptr>(data) % alignof(quint32) != 0)
        return pixels.copy();
    return pixels;
}

QPixmap MainMenuPixmap(MainMenuPicture picture)
{
    // At any other scale the baked pixels would be the wrong size, so the picture is painted.
    if (PictureScale() == 1.0) {
        // A null image means no usable resource, and painting takes over below.
        QImage baked = BakedMainMenuPicture(picture);
        if (!baked.isNull())
            return QPixmap::fromImage(std::move(baked), Qt::NoFormatConversion);
    }
    return PaintMainMenuPicture(picture);
}
