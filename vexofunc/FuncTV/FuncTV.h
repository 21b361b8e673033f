#pragma once
// Unit FuncTV of the VexoFunc library: the "\" path of a tree view's selected node, a search by text under a
// node, and the deletion of a node's children. Texts are Windows-1252 (column 0 of the tree's items).

#include <string>
#include <string_view>

class QTreeWidget;
class QTreeWidgetItem;

class TFuncTV {
public:
    // The texts from the root to the selected (current) node joined with "\"; empty without one.
    static std::string fVrfPath(QTreeWidget* tree);
    // The first node, in tree order from the node's first child to its last child, whose text is exactly
    // the given one; this covers the children and the descendants of all children but the last.
    static QTreeWidgetItem* fBuscaNode(QTreeWidgetItem* node, std::string_view text);
    static void fApagaFilhas(QTreeWidgetItem* node);
};

// Never created by the library; the operations need no instance.
extern TFuncTV* FuncTVi;
