#include "tree/nodedelegate.h"

#include "tree/treemarkers.h"

#include <QPainter>

namespace {
// The text stands 2 pixels right of the node's box.
constexpr int TextOffset = 2;
// Rows are at least as high as the markers.
constexpr int MarkerSide = 21;
} // namespace

void NodeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, TreeBackground);
    const bool selected = option.state & QStyle::State_Selected;
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->drawText(QRect(r.left() + TextOffset, r.top(), r.width() - TextOffset, r.height()),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->restore();
}

QSize NodeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFontMetrics metrics(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    return QSize(metrics.horizontalAdvance(text) + TextOffset + 4, std::max(MarkerSide, metrics.height() + 2));
}
