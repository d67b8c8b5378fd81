/*
 * Draws each node as its bare text on the tree background rather than as a styled item. Only the
 * text's own width is filled and framed when the node is selected or has the focus. A code that
 * m_codes holds is inked grey, and hovering over it lets m_codes show a tip; the code is the first
 * word of the node's text.
 */
#include "tree/nodedelegate.h"

#include "core/codetext.h"
#include "tree/treemarkers.h"

#include <QPainter>

namespace {
// The text stands 2 pixels right of the node's box.
constexpr int TextOffset = 2;
// Rows are at least as high as the markers.
constexpr int MarkerSide = 21;
} // namespace

bool NodeDelegate::nonSpecific(const QModelIndex &index) const
{
    // A node's text is its code, a space and its name.
    return m_codes.contains(icd::FirstWord(index.data(Qt::DisplayRole).toString()));
}

void NodeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, TreeBackground);
    const bool selected = option.state & QStyle::State_Selected;
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->setFont(option.font);
    // The label is the text's width plus TextOffset on each side, so the selection fill and the
    // focus frame hug the text instead of spanning the row.
    const QRect label(r.left(), r.top(), option.fontMetrics.horizontalAdvance(text) + 2 * TextOffset, r.height());
    if (selected)
        painter->fillRect(label, SelectedNodeFill);
    const QColor background = selected ? SelectedNodeFill : TreeBackground;
    QColor ink = selected ? SelectedNodeText : option.palette.color(QPalette::Normal, QPalette::Text);
    if (nonSpecific(index))
        ink = NonSpecificCodeColour(background);
    painter->setPen(ink);
    painter->drawText(QRect(r.left() + TextOffset, r.top(), r.width() - TextOffset, r.height()),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(SelectedNodeText, 1, Qt::DotLine));
        // A one-pixel pen draws a rectangle one pixel wider and taller than asked, so shrinking by
        // one keeps the frame on the label.
        painter->drawRect(label.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize NodeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFontMetrics metrics(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    // The height never goes below MarkerSide, so an expand marker fits beside even a small font.
    return QSize(metrics.horizontalAdvance(text) + TextOffset + 4, std::max(MarkerSide, metrics.height() + 2));
}

bool NodeDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    if (m_codes.showTip(event, view, icd::FirstWord(index.data(Qt::DisplayRole).toString())))
        return true;
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
