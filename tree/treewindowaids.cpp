/*
 * Adds behaviour to the tree browser from outside, through its public accessors only, and reads
 * the code of the code tree's selected node.
 */
#include "tree/treewindowaids.h"

#include "core/codetext.h"
#include "gui/imagebutton.h"
#include "tree/nodetreeview.h"
#include "tree/treebrowserwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

namespace {

// The node of the typed code, or the top node.
QTreeWidgetItem *nodeToSelect(NodeTreeView *tree, const QString &typed)
{
    // Every node, collapsed children included, is compared without case after StripCodeDot; the
    // first match in tree order wins, else the top node, which is null for an empty tree.
    const QString code = icd::StripCodeDot(typed);
    for (QTreeWidgetItemIterator each(tree); *each; ++each)
        if (NodeCode((*each)->text(0)).compare(code, Qt::CaseInsensitive) == 0)
            return *each;
    return tree->topLevelItem(0);
}

} // namespace

void AddTreeWindowAids(TreeBrowserWindow &window)
{
    QObject::connect(window.codeField(), &QLineEdit::returnPressed, window.showButton(), &QPushButton::click);
    // Connected after the window's own handlers, so these run once the
    // tree is built or expanded.
    QObject::connect(window.showButton(), &QPushButton::clicked, &window, [&window] {
        // A rejected key leaves the code tree hidden, and then nothing is selected.
        if (window.codeTree()->isHidden())
            return;
        if (QTreeWidgetItem *node = nodeToSelect(window.codeTree(), window.codeField()->text())) {
            window.codeTree()->setCurrentItem(node);
            window.codeTree()->scrollToItem(node);
        }
    });
    QObject::connect(window.expandAllButton(), &ImageButton::released, &window, [&window] {
        for (NodeTreeView *tree : {window.codeTree(), window.chapterTree()})
            if (!tree->isHidden())
                tree->scrollToTop();
    });
}

QString SelectedTreeCode(const TreeBrowserWindow &window)
{
    if (window.codeTree()->isHidden())
        return {};
    const QTreeWidgetItem *node = window.codeTree()->selectedNode();
    if (!node)
        return {};
    const QString code = NodeCode(node->text(0));
    // A code containing a hyphen counts as no code and yields an empty string.
    return code.contains(u'-') ? QString() : code;
}
