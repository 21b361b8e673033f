#pragma once
// List controls on Qt for the library's helpers: the tree view whose nodes carry a data reference,
// the list box whose lines carry an object reference, the check-list box, and the data grid's column surface.
// Data and object references are not owned by the controls: whoever fills a control frees them, or clears it
// with the library's helpers, which free them.

#include <QListWidget>
#include <QTableView>
#include <QTreeWidget>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QStandardItemModel;

namespace plat {

class TTreeNode : public QTreeWidgetItem {
public:
    std::string Text() const;
    void SetText(std::string_view text);
    QObject* Data = nullptr;
};

class TTreeView : public QTreeWidget {
public:
    explicit TTreeView(QWidget* parent = nullptr);
    // A node under parent, or at the top when parent is null; texts are Windows-1252.
    TTreeNode* AddChild(TTreeNode* parent, std::string_view text);
    // Every node, top-level or not, parents before their children.
    std::vector<TTreeNode*> Nodes() const;
    int Count() const { return int(Nodes().size()); }
};

class TListBox : public QListWidget {
public:
    explicit TListBox(QWidget* parent = nullptr);
    int Count() const { return count(); }
    // Adds a line (Windows-1252) with its object reference and returns its index.
    int AddItem(std::string_view text, QObject* object = nullptr);
    std::string Items(int index) const;
    QObject* Objects(int index) const;
    void SetObjects(int index, QObject* object);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index) { setCurrentRow(index); }
    void Clear() { clear(); }
};

// A list box whose lines each have a box to tick.
class TCheckListBox : public TListBox {
public:
    explicit TCheckListBox(QWidget* parent = nullptr);
    int AddItem(std::string_view text, QObject* object = nullptr);
    bool Checked(int index) const;
    void SetChecked(int index, bool on);
};

// The column surface of a data grid: captions and widths in pixels. The rows come from whatever model the
// caller sets; without one the grid shows its columns empty.
class TDBGrid : public QTableView {
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    void SetColumns(const std::vector<std::pair<std::string, int>>& columns);
    int ColumnCount() const;
    int ColumnWidth(int index) const { return columnWidth(index); }
    void SetColumnWidth(int index, int width) { setColumnWidth(index, width); }

private:
    QStandardItemModel* columns_;
};

} // namespace plat
