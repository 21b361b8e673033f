/*
 * Thin wrappers over Qt item views: a single-column tree whose nodes keep their text in column 0,
 * a list box whose items carry a QObject pointer under a custom role, and a check-list box built
 * on that list box that adds a check box to each item. A table view gets its header columns from
 * name and width pairs. Out-of-range indices read as empty, null or unchecked, and setters ignore
 * them. The list boxes store object pointers without deleting them.
 */
#include "platform/vcl/ListControls.h"

#include "platform/Cp1252.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeWidgetItemIterator>

namespace plat {

namespace {
constexpr int kObjectRole = Qt::UserRole + 1;
} // namespace

std::string TTreeNode::Text() const {
    return FromQString(text(0));
}
void TTreeNode::SetText(std::string_view text) {
    setText(0, ToQString(text));
}

TTreeView::TTreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    // The header is hidden and there is one column, so each node shows only its column-0 text.
    setColumnCount(1);
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, std::string_view text) {
    // The view takes ownership of the node through addChild or addTopLevelItem.
    auto* node = new TTreeNode();
    node->SetText(text);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

std::vector<TTreeNode*> TTreeView::Nodes() const {
    std::vector<TTreeNode*> out;
    // Walks the whole tree with parents before their children. The static_cast relies on every
    // item being a TTreeNode, as AddChild creates them.
    for (QTreeWidgetItemIterator it(const_cast<TTreeView*>(this)); *it; ++it)
        out.push_back(static_cast<TTreeNode*>(*it));
    return out;
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int TListBox::AddItem(std::string_view text, QObject* object) {
    // An item built with the list as its parent is appended at the end, so its row is the new
    // index.
    auto* it = new QListWidgetItem(ToQString(text), this);
    it->setData(kObjectRole, QVariant::fromValue(object));
    return row(it);
}

std::string TListBox::Items(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? FromQString(it->text()) : std::string();
}

QObject* TListBox::Objects(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->data(kObjectRole).value<QObject*>() : nullptr;
}

void TListBox::SetObjects(int index, QObject* object) {
    // Only replaces the pointer and does not delete the old object.
    if (QListWidgetItem* it = item(index)) it->setData(kObjectRole, QVariant::fromValue(object));
}

TCheckListBox::TCheckListBox(QWidget* parent) : TListBox(parent) {}

int TCheckListBox::AddItem(std::string_view text, QObject* object) {
    const int index = TListBox::AddItem(text, object);
    QListWidgetItem* it = item(index);
    // Adds the check-box flag on top of the base item's flags, and the item starts unchecked.
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
    return index;
}

bool TCheckListBox::Checked(int index) const {
    const QListWidgetItem* it = item(index);
    // An invalid index reads as unchecked.
    return it && it->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool on) {
    if (QListWidgetItem* it = item(index)) it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The standard model holds only columns and supplies the header titles.
TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), columns_(new QStandardItemModel(this)) {
    setModel(columns_);
    verticalHeader()->hide();
}

void TDBGrid::SetColumns(const std::vector<std::pair<std::string, int>>& columns) {
    // Each pair gives a column title and its width in pixels, and the column count follows the
    // vector's size.
    columns_->setColumnCount(int(columns.size()));
    for (int i = 0; i < int(columns.size()); ++i) {
        columns_->setHeaderData(i, Qt::Horizontal, ToQString(columns[std::size_t(i)].first));
        setColumnWidth(i, columns[std::size_t(i)].second);
    }
}

int TDBGrid::ColumnCount() const {
    // Reads the view's current model, so a model set after construction is the one counted.
    return model() ? model()->columnCount() : 0;
}

} // namespace plat
