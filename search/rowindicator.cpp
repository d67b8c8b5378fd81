/*
 * A vertical header that paints the usual sections, then draws a small black triangle over the
 * section of the current row. setCurrentRow stores the row and repaints the viewport. paintEvent
 * draws nothing extra while the row is -1 or beyond the header's count.
 */
#include "search/rowindicator.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int indicatorWidth = 12;
}

RowIndicator::RowIndicator(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    // Fixed sections keep the user from dragging row heights here. Unclickable sections keep a
    // click on the header from selecting a row.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
}

void RowIndicator::setCurrentRow(int row)
{
    m_currentRow = row;
    // The header paints into its viewport, so that is the widget that must repaint.
    viewport()->update();
}

QSize RowIndicator::sizeHint() const
{
    // Only the width is fixed, at 12 pixels; the height comes from the base header.
    return {indicatorWidth, QHeaderView::sizeHint().height()};
}

void RowIndicator::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    // The default of -1 draws nothing. So does a row left over after the model shrank.
    if (m_currentRow < 0 || m_currentRow >= count())
        return;
    // Drawn over the finished sections: the style paints each section in
    // a pass of its own.
    const QRectF section(0, sectionViewportPosition(m_currentRow), viewport()->width(), sectionSize(m_currentRow));
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = section.center();
    QPainterPath triangle;
    // The three points around the section's centre make a right-pointing triangle 5 pixels wide
    // and 9 tall.
    triangle.moveTo(centre + QPointF(-2.5, -4.5));
    triangle.lineTo(centre + QPointF(2.5, 0));
    triangle.lineTo(centre + QPointF(-2.5, 4.5));
    triangle.closeSubpath();
    painter.fillPath(triangle, Qt::black);
}
