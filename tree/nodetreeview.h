#pragma once

#include "tree/treenodes.h"

#include <QPixmap>
#include <QTreeWidget>

class CodeDatabase;
class NodeDelegate;

// The code a node stands for: a code node's code, an outline line's range.
QString NodeCode(const QString &text);

// A tree view drawn as the tree browser shows its nodes: light yellow, the
// node's text only, and the window's own plus and minus markers in place of
// lines and standard buttons. It is filled in one step from a built tree.
class NodeTreeView final : public QTreeWidget {
    Q_OBJECT
public:
    explicit NodeTreeView(QWidget *parent = nullptr);

    // The markers are the window's own hidden pictures.
    void setMarkers(const QPixmap &expanded, const QPixmap &collapsed);

    // Replaces every node by those of tree.
    void setNodes(const BuiltTree &tree);

    // The one selected node, or none.
    QTreeWidgetItem *selectedNode() const;

    // Codes that are not most specific drawn grey, with their tip.
    void markNonSpecificCodes(const CodeDatabase &database);

signals:
    // Every left click in the tree, on a node, a marker or empty space.
    void clickedAnywhere();

protected:
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Scrolls the children of a node just expanded into view, as many as
    // fit below the node, which stays in view itself.
    void showChildren(const QModelIndex &index);
    // The width that shows the longest text of the tree in full.
    int widestNode(const BuiltTree &tree) const;

    QPixmap m_expanded;
    QPixmap m_collapsed;
    NodeDelegate *m_delegate = nullptr;
};
