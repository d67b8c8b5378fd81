#pragma once

#include <QList>
#include <QString>

// A tree as the builders produce it, before any view holds it: the nodes in
// the order they were added, each naming its parent by index. A parent
// always comes before its children.
struct BuiltNode {
    QString text;
    int parent = -1; // -1 at the top level
};

struct BuiltTree {
    QList<BuiltNode> nodes;

    int addNode(const QString &text, int parent)
    {
        nodes.append({text, parent});
        return int(nodes.size()) - 1;
    }
    int parentOf(int node) const { return node < 0 ? -1 : nodes.at(node).parent; }
};
