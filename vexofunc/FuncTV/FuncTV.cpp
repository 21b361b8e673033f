#include "FuncTV/FuncTV.h"

#include "platform/Cp1252.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

TFuncTV* FuncTVi = nullptr;

namespace {

std::string Text(const QTreeWidgetItem* item) {
    return plat::FromQString(item->text(0));
}

} // namespace

std::string TFuncTV::fVrfPath(QTreeWidget* tree) {
    const QTreeWidgetItem* selected = tree ? tree->currentItem() : nullptr;
    if (!selected) return {};
    if (!selected->parent()) return Text(selected);
    std::string middle;
    const QTreeWidgetItem* node = selected->parent();
    while (node->parent()) {
        middle = "\\" + Text(node) + middle;
        node = node->parent();
    }
    return Text(node) + middle + "\\" + Text(selected);
}

// Positions count every node of the tree from the top, depth first. They are plain ints: a tree past 65535
// nodes is searched whole rather than through a position that wrapped around.
QTreeWidgetItem* TFuncTV::fBuscaNode(QTreeWidgetItem* node, std::string_view text) {
    if (!node || node->childCount() == 0 || !node->treeWidget()) return nullptr;
    const QTreeWidgetItem* first = node->child(0);
    const QTreeWidgetItem* last = node->child(node->childCount() - 1);
    const QString wanted = plat::ToQString(text);
    bool inRange = false;
    for (QTreeWidgetItemIterator it(node->treeWidget()); *it; ++it) {
        if (*it == first) inRange = true;
        if (inRange && (*it)->text(0) == wanted) return *it;
        if (*it == last) break;
    }
    return nullptr;
}

void TFuncTV::fApagaFilhas(QTreeWidgetItem* node) {
    if (!node) return;
    // From the last child back, each with its own subtree, as deleting from the highest position does.
    for (int i = node->childCount() - 1; i >= 0; --i)
        delete node->takeChild(i);
}
