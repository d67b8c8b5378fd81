#include "tree/nodetreeview.h"

#include "tree/nodedelegate.h"
#include "tree/treemarkers.h"

#include "core/codetext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <vector>

namespace {
constexpr int Indent = 23;
constexpr int MarkerSide = 21;
// The part of the marker bitmap that is copied into the marker square.
constexpr int MarkerSource = 20;
// Room right of the widest text: its 2-pixel offset and a little air.
constexpr int TextMargin = 8;
// A node that only shows its text. Keeping the text as the item's own
// string, shared with the built tree, spares the per-item value lists of a
// plain item: trees of a hundred thousand nodes build and go much faster.
class NodeItem final : public QTreeWidgetItem {
public:
    explicit NodeItem(const QString &text)
        : QTreeWidgetItem(UserType)
        , m_text(text)
    {
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return m_text;
        return QTreeWidgetItem::data(column, role);
    }

private:
    QString m_text;
};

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
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setStretchLastSection(false);
    setItemDelegate(m_delegate = new NodeDelegate(this));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, TreeBackground);
    setPalette(colours);
    setAutoFillBackground(true);
    connect(this, &QTreeView::expanded, this, &NodeTreeView::showChildren);
}

void NodeTreeView::markNonSpecificCodes(const CodeDatabase &database)
{
    m_delegate->markNonSpecificCodes(database);
}

void NodeTreeView::showChildren(const QModelIndex &index)
{
    const int children = model()->rowCount(index);
    if (children == 0)
        return;
    scrollTo(model()->index(children - 1, 0, index), EnsureVisible);
    scrollTo(index, EnsureVisible);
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
    m_delegate->forgetCodes();
    QList<QTreeWidgetItem *> items;
    items.reserve(tree.nodes.size());
    QList<QTreeWidgetItem *> topLevel;
    for (const BuiltNode &node : tree.nodes) {
        auto *item = new NodeItem(node.text);
        items.append(item);
        if (node.parent < 0)
            topLevel.append(item);
        else
            items.at(node.parent)->addChild(item);
    }
    addTopLevelItems(topLevel);
    header()->resizeSection(0, widestNode(tree));
    setUpdatesEnabled(true);
}

int NodeTreeView::widestNode(const BuiltTree &tree) const
{
    // Measuring every text of a large tree costs more than building it. The
    // sum of a text's character advances, each measured once, differs from
    // its shaped width only by kerning, so it picks the few candidates that
    // are measured exactly. Ideographs share one advance: measuring each
    // would load thousands of glyphs on a first build.
    const QFontMetrics metrics(font());
    const int ideographAdvance = metrics.horizontalAdvance(QChar(0x4E2D));
    std::vector<int> advances(0x10000, -1);
    int widestAdvance = ideographAdvance;
    QList<int> depths(tree.nodes.size());
    QList<int> estimates(tree.nodes.size());
    int widestEstimate = 0;
    for (qsizetype i = 0; i < tree.nodes.size(); ++i) {
        const BuiltNode &node = tree.nodes.at(i);
        depths[i] = node.parent < 0 ? 1 : depths.at(node.parent) + 1;
        int estimate = depths.at(i) * Indent;
        for (const QChar c : node.text) {
            int &advance = advances[c.unicode()];
            if (advance < 0) {
                const bool ideograph = c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
                advance = ideograph ? ideographAdvance : metrics.horizontalAdvance(c);
                widestAdvance = std::max(widestAdvance, advance);
            }
            estimate += advance;
        }
        estimates[i] = estimate;
        widestEstimate = std::max(widestEstimate, estimate);
    }
    // Kerning shifts a text by far less than two characters.
    const int slack = 2 * widestAdvance;
    int widest = 0;
    for (qsizetype i = 0; i < tree.nodes.size(); ++i) {
        if (estimates.at(i) < widestEstimate - slack)
            continue;
        widest = std::max(widest, depths.at(i) * Indent + metrics.horizontalAdvance(tree.nodes.at(i).text));
    }
    return widest + TextMargin;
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

QString NodeCode(const QString &text)
{
    // A code node starts with its code; an outline line with its range
    // before the colon.
    const QString word = icd::FirstWord(text.trimmed());
    const QString range = icd::TextBeforeColon(word);
    return range.isEmpty() ? word : range;
}

void NodeTreeView::keyPressEvent(QKeyEvent *event)
{
    // The code alone, as the search grid copies it, not the node's text.
    if (event->matches(QKeySequence::Copy)) {
        if (const QTreeWidgetItem *node = currentItem())
            if (const QString code = NodeCode(node->text(0)); !code.isEmpty())
                QGuiApplication::clipboard()->setText(code, QClipboard::Clipboard);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
