#include "tree/nodetreeview.h"

#include "tree/nodedelegate.h"
#include "tree/treemarkers.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int Indent = 23;
constexpr int MarkerSide = 21;
// The part of the marker bitmap that is copied into the marker square.
constexpr int MarkerSource = 20;
} // namespace

NodeTreeView::NodeTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setIndentation(Indent);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setItemDelegate(new NodeDelegate(this));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, TreeBackground);
    setPalette(colours);
    setAutoFillBackground(true);
}

void NodeTreeView::setMarkers(const QPixmap &expanded, const QPixmap &collapsed)
{
    m_expanded = expanded;
    m_collapsed = collapsed;
}

void NodeTreeView::setNodes(const BuiltTree &tree)
{
    setUpdatesEnabled(false);
    clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(tree.nodes.size());
    QList<QTreeWidgetItem *> topLevel;
    for (const BuiltNode &node : tree.nodes) {
        auto *item = new QTreeWidgetItem(QStringList(node.text));
        items.append(item);
        if (node.parent < 0)
            topLevel.append(item);
        else
            items.at(node.parent)->addChild(item);
    }
    addTopLevelItems(topLevel);
    setUpdatesEnabled(true);
}

QTreeWidgetItem *NodeTreeView::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

void NodeTreeView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    painter->fillRect(rect, TreeBackground);
    if (!model()->hasChildren(index))
        return;
    const QPixmap &marker = isExpanded(index) ? m_expanded : m_collapsed;
    if (marker.isNull())
        return;
    // The square ends 2 pixels left of the node's box, which starts where
    // the branch area ends.
    const int boxLeft = rect.right() + 1;
    const QRect square(boxLeft - Indent, rect.top(), MarkerSide, MarkerSide);
    const qreal scale = marker.devicePixelRatio();
    const QRectF source(0, 0, MarkerSource * scale, MarkerSource * scale);
    painter->drawPixmap(QRectF(square), marker, source);
}

void NodeTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clickedAnywhere();
}
