#pragma once

#include "gui/nonleafcode.h"

#include <QStyledItemDelegate>

// Paints a node as its text alone on light yellow. The selected node's
// text stands navy on a deeper yellow, framed while the tree has the
// keyboard focus. With marking on, a code that is not most specific is
// grey and tells why when hovered.
class NodeDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Marks the codes that database does not flag most specific.
    void markNonSpecificCodes(const CodeDatabase &database) { m_codes.readFrom(&database); }
    // The tree shows other nodes now.
    void forgetCodes() { m_codes.forget(); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    bool nonSpecific(const QModelIndex &index) const;

    NonSpecificCodes m_codes;
};

// The selected node's colours.
inline const QColor SelectedNodeFill{255, 224, 96};
inline const QColor SelectedNodeText{0, 0, 128};
