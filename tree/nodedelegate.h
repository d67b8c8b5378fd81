#pragma once

#include <QStyledItemDelegate>

// Paints a node as its text alone on light yellow; the selected node only
// changes its text to the highlight-text colour.
class NodeDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
