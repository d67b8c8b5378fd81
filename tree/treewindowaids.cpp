#include "tree/treewindowaids.h"

#include "core/codetext.h"
#include "gui/imagebutton.h"
#include "tree/nodetreeview.h"
#include "tree/tform3.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

namespace {

// The node of the typed code, or the top node.
QTreeWidgetItem *nodeToSelect(NodeTreeView *tree, const QString &typed)
{
    const QString code = icd::StripCodeDot(typed);
    for (QTreeWidgetItemIterator each(tree); *each; ++each)
        if (NodeCode((*each)->text(0)).compare(code, Qt::CaseInsensitive) == 0)
            return *each;
    return tree->topLevelItem(0);
}

} // namespace

void AddTreeWindowAids(TForm3 &form)
{
    QObject::connect(form.Edit1, &QLineEdit::returnPressed, form.Button1, &QPushButton::click);
    // Connected after the window's own handlers, so these run once the
    // tree is built or expanded.
    QObject::connect(form.Button1, &QPushButton::clicked, &form, [&form] {
        if (form.TreeView1->isHidden())
            return;
        if (QTreeWidgetItem *node = nodeToSelect(form.TreeView1, form.Edit1->text())) {
            form.TreeView1->setCurrentItem(node);
            form.TreeView1->scrollToItem(node);
        }
    });
    QObject::connect(form.Image5, &ImageButton::released, &form, [&form] {
        for (NodeTreeView *tree : {form.TreeView1, form.TreeView2})
            if (!tree->isHidden())
                tree->scrollToTop();
    });
}

QString SelectedTreeCode(const TForm3 &form)
{
    if (form.TreeView1->isHidden())
        return {};
    const QTreeWidgetItem *node = form.TreeView1->selectedNode();
    if (!node)
        return {};
    const QString code = NodeCode(node->text(0));
    return code.contains(u'-') ? QString() : code;
}
