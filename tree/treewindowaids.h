#pragma once

#include <QString>

class TreeBrowserWindow;

// The everyday keys of the tree browser beyond its designed ones: Enter in
// the code field shows the tree as 顯示 does; a shown tree has a node
// selected (the typed code's own node, else the top one), so that the keys
// work in it at once; expand-all leaves the view at the top. Run once the
// window is built.
void AddTreeWindowAids(TreeBrowserWindow &window);

// The code of the code tree's selected node, as stored; empty when none is
// selected or the node is not a code.
QString SelectedTreeCode(const TreeBrowserWindow &window);
