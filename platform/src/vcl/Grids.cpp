#include "platform/vcl/Grids.h"

#include "platform/Cp1252.h"

#include <QHeaderView>

namespace plat {

namespace {
constexpr int kObjectRole = Qt::UserRole + 1;
} // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    setColumnCount(5);
    setRowCount(5);
    StyleAll();
}

TStringGrid::~TStringGrid() {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            FreeObject(c, r);
}

void TStringGrid::SetColCount(int count) {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = count; c < columnCount(); ++c)
            FreeObject(c, r);
    setColumnCount(count);
    checkColumns_.resize(std::size_t(std::max(count, 0)), false);
    StyleAll();
}

void TStringGrid::SetRowCount(int count) {
    for (int r = count; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            FreeObject(c, r);
    const int old = rowCount();
    setRowCount(count);
    for (int r = old; r < count; ++r)
        for (int c = 0; c < columnCount(); ++c)
            StyleCell(c, r);
}

void TStringGrid::SetFixedRows(int rows) {
    fixedRows_ = rows;
    StyleAll();
}

void TStringGrid::SetFixedCols(int cols) {
    fixedCols_ = cols;
    StyleAll();
}

QTableWidgetItem* TStringGrid::ItemAt(int col, int row) const {
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount()) return nullptr;
    return item(row, col);
}

QTableWidgetItem* TStringGrid::EnsureItem(int col, int row) {
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount()) return nullptr;
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem();
        setItem(row, col, it);
        StyleCell(col, row);
    }
    return it;
}

void TStringGrid::StyleCell(int col, int row) {
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem();
        setItem(row, col, it);
    }
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (!fixed) flags |= Qt::ItemIsSelectable;
    if (!fixed && IsCheckBoxColumn(col)) {
        flags |= Qt::ItemIsUserCheckable;
        if (it->data(Qt::CheckStateRole).isNull()) it->setCheckState(Qt::Unchecked);
    } else {
        it->setData(Qt::CheckStateRole, QVariant());
    }
    it->setFlags(flags);
    if (fixed) {
        it->setBackground(palette().button());
        QFont f = font();
        f.setBold(true);
        it->setFont(f);
    } else {
        it->setData(Qt::BackgroundRole, QVariant());
        it->setData(Qt::FontRole, QVariant());
    }
}

void TStringGrid::StyleAll() {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            StyleCell(c, r);
}

std::string TStringGrid::Cells(int col, int row) const {
    QTableWidgetItem* it = ItemAt(col, row);
    if (!it) return {};
    if (it->flags() & Qt::ItemIsUserCheckable) return it->checkState() == Qt::Checked ? "T" : "F";
    return FromQString(it->text());
}

void TStringGrid::SetCells(int col, int row, std::string_view text) {
    QTableWidgetItem* it = EnsureItem(col, row);
    if (!it) return;
    if (it->flags() & Qt::ItemIsUserCheckable) {
        it->setCheckState(text == "T" ? Qt::Checked : Qt::Unchecked);
        return;
    }
    it->setText(ToQString(text));
}

QObject* TStringGrid::Objects(int col, int row) const {
    QTableWidgetItem* it = ItemAt(col, row);
    return it ? it->data(kObjectRole).value<QObject*>() : nullptr;
}

void TStringGrid::SetObjects(int col, int row, QObject* object) {
    QTableWidgetItem* it = EnsureItem(col, row);
    if (!it) return;
    QObject* old = it->data(kObjectRole).value<QObject*>();
    if (old != object) delete old;
    it->setData(kObjectRole, QVariant::fromValue(object));
}

void TStringGrid::FreeObject(int col, int row) {
    QTableWidgetItem* it = ItemAt(col, row);
    if (!it) return;
    delete it->data(kObjectRole).value<QObject*>();
    it->setData(kObjectRole, QVariant());
}

void TStringGrid::InsertRow(int row) {
    if (row < 0 || row > rowCount()) return;
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c)
        StyleCell(c, row);
}

void TStringGrid::DeleteRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    for (int c = 0; c < columnCount(); ++c)
        FreeObject(c, row);
    removeRow(row);
}

void TStringGrid::SetCol(int col) {
    setCurrentCell(currentRow() < 0 ? fixedRows_ : currentRow(), col);
}
void TStringGrid::SetRow(int row) {
    setCurrentCell(row, currentColumn() < 0 ? fixedCols_ : currentColumn());
}

void TStringGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = height;
    verticalHeader()->setDefaultSectionSize(height);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, height);
}

void TStringGrid::SetCheckBoxColumn(int col, bool on) {
    if (col < 0) return;
    if (std::size_t(col) >= checkColumns_.size()) checkColumns_.resize(std::size_t(col) + 1, false);
    checkColumns_[std::size_t(col)] = on;
    for (int r = 0; r < rowCount(); ++r)
        StyleCell(col, r);
}

bool TStringGrid::IsCheckBoxColumn(int col) const {
    return col >= 0 && std::size_t(col) < checkColumns_.size() && checkColumns_[std::size_t(col)];
}

} // namespace plat
