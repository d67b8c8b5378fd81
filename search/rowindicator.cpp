#include "search/rowindicator.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int indicatorWidth = 12;
}

RowIndicator::RowIndicator(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
}

void RowIndicator::setCurrentRow(int row)
{
    m_currentRow = row;
    viewport()->update();
}

QSize RowIndicator::sizeHint() const
{
    return {indicatorWidth, QHeaderView::sizeHint().height()};
}

void RowIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (logicalIndex != m_currentRow)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect).center();
    QPainterPath triangle;
    triangle.moveTo(centre + QPointF(-2.5, -4.5));
    triangle.lineTo(centre + QPointF(2.5, 0));
    triangle.lineTo(centre + QPointF(-2.5, 4.5));
    triangle.closeSubpath();
    painter->fillPath(triangle, Qt::black);
    painter->restore();
}
