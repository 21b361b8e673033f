/*
 * Implements a string grid on QTableWidget, addressed column first, in which StyleCell recomputes
 * each cell's flags, check state, colours and alignment from the grid's settings: fixed rows and
 * columns, the editing switch, and the read-only, check-box and alignment settings per column.
 * Check-box cells keep their value as a check state and read and write it as "T", "F" or "", with
 * the empty value marked by a separate role. A cell can own a QObject, which the grid deletes when
 * it is replaced, when its row or column is removed, or when the grid is destroyed. A private
 * delegate draws centred check boxes and toggles them only while editing. It also gives text
 * editors the column's input mask and remembers the open editor so EndEdit can commit it.
 */
#include "platform/vcl/Grids.h"

#include "platform/Cp1252.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

#include <utility>

namespace plat {

namespace {
// The role under which a cell keeps the QObject pointer it owns.
constexpr int kObjectRole = Qt::UserRole + 1;
// A check-box cell whose text was cleared: it reads "" and shows no box until it is given "T" or "F".
constexpr int kEmptyCheckRole = Qt::UserRole + 2;

// Check boxes drawn in the middle of their cells and ticked by a click anywhere in the cell, as the grids
// of the schedule windows always worked; typed cells get the column's input mask.
class TGridDelegate : public QStyledItemDelegate {
public:
    // The grid is also the delegate's Qt parent, so the delegate is destroyed with it.
    explicit TGridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Ordinary cells paint as usual. Check cells paint their background and selection with the
        // stock indicator and text removed, then draw their own box.
        if (!(index.flags() & Qt::ItemIsUserCheckable)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        // An emptied check cell stops after its background and shows no box.
        if (index.data(kEmptyCheckRole).toBool()) return;
        QStyleOptionViewItem box = option;
        const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &box, opt.widget),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, &box, opt.widget));
        // Centres the indicator in the cell. For example, a 13×13 box in a cell centred at (50,10)
        // gets its top-left corner at (44,4).
        box.rect = QRect(option.rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
        box.state =
            (box.state & ~(QStyle::State_On | QStyle::State_Off)) |
            (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Returning false lets the view handle every event on a cell that is not a check cell.
        if (!(index.flags() & Qt::ItemIsUserCheckable)) return false;
        // Events on a check cell are swallowed, so nothing toggles, while the grid is not editing,
        // when the cell is disabled, and when the cell is marked empty.
        if (!grid_->Editing() || !(index.flags() & Qt::ItemIsEnabled) || index.data(kEmptyCheckRole).toBool())
            return true;
        bool toggle = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            // A left release anywhere inside the cell toggles it, not only a release on the box.
            toggle = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            return true; // the press and release have toggled it already
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            toggle = key == Qt::Key_Space || key == Qt::Key_Select;
            // Flags a keyboard toggle so the grid's itemChanged handler can report it as a click,
            // since mouse toggles already arrive through cellClicked.
            if (toggle) keyToggle_ = true;
        }
        // Other events, including the mouse press, are left to the view.
        if (!toggle) return false;
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The state changes through the model, which raises itemChanged on the grid.
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Held in a QPointer, so Editor() returns null once this editor has been destroyed.
        editor_ = editor;
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setInputMask(grid_->EditMask(index.column()));
            // The editor takes the cell's own alignment, so typed text lines up as it does when
            // displayed.
            line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(index.data(Qt::EditRole).toString());
            // Selecting the whole text lets the first keystroke replace the old value.
            line->selectAll();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Editors without a mask, and editors that are not line edits, store their value in the
        // usual way.
        if (!line || line->inputMask().isEmpty()) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // A masked cell that was left without a character typed holds nothing, not the mask's separators.
        const QString text = line->text();
        bool typed = false;
        // Any letter or digit counts as typed, so text made only of blanks and mask separators is
        // stored as empty.
        for (QChar c : text)
            typed = typed || c.isLetterOrNumber();
        model->setData(index, typed ? text : QString(), Qt::EditRole);
    }

    // True once after a box was ticked from the keyboard, which the grid reports as a click.
    bool TakeKeyToggle() { return std::exchange(keyToggle_, false); }
    // The editor of the cell being typed, if one is open.
    QWidget* Editor() const { return editor_.data(); }

private:
    TStringGrid* grid_;
    mutable QPointer<QWidget> editor_;
    bool keyToggle_ = false;
};
} // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(parent) {
    // The headers are hidden, and fixed rows and columns drawn by StyleCell take their place.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    // Starts as a 5×5 grid that cannot be edited, and StyleAll gives every cell an item.
    setColumnCount(5);
    setRowCount(5);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* delegate = new TGridDelegate(this);
    setItemDelegate(delegate);
    StyleAll();
    // OnClick fires for a mouse click on any cell, fixed cells included.
    connect(this, &QTableWidget::cellClicked, this, [this](int, int) {
        if (OnClick) OnClick();
    });
    // Keyboard toggles emit itemChanged but no cellClicked, so they reach OnClick here. Any other
    // item change finds the flag clear and is ignored.
    connect(this, &QTableWidget::itemChanged, this, [this, delegate](QTableWidgetItem*) {
        if (delegate->TakeKeyToggle() && OnClick) OnClick();
    });
}

TStringGrid::~TStringGrid() {
    // Deletes every object the cells still own.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            FreeObject(c, r);
}

void TStringGrid::SetColCount(int count) {
    // Objects in the columns about to be removed are deleted first, while their items still exist.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = count; c < columnCount(); ++c)
            FreeObject(c, r);
    setColumnCount(count);
    // The check-column flags follow the column count, and new columns start as ordinary columns.
    checkColumns_.resize(std::size_t(std::max(count, 0)), false);
    StyleAll();
}

void TStringGrid::SetRowCount(int count) {
    // Objects in the rows about to be removed are deleted first.
    for (int r = count; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            FreeObject(c, r);
    const int old = rowCount();
    setRowCount(count);
    // Only the new rows need styling, and existing rows keep theirs.
    for (int r = old; r < count; ++r)
        for (int c = 0; c < columnCount(); ++c)
            StyleCell(c, r);
}

void TStringGrid::SetFixedRows(int rows) {
    // Changing the fixed area changes flags and looks across the grid, so every cell is restyled.
    fixedRows_ = rows;
    StyleAll();
}

void TStringGrid::SetFixedCols(int cols) {
    fixedCols_ = cols;
    StyleAll();
}

QTableWidgetItem* TStringGrid::ItemAt(int col, int row) const {
    // Returns null for coordinates out of range and for a cell that has no item.
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount()) return nullptr;
    return item(row, col);
}

// Works like ItemAt, but creates and styles the missing item of an in-range cell. It still returns
// null out of range.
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
    // Fixed cells are enabled but not selectable, and they are never editable or checkable.
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (!fixed) flags |= Qt::ItemIsSelectable;
    const bool readOnly =
        col >= 0 && std::size_t(col) < readOnlyColumns_.size() && readOnlyColumns_[std::size_t(col)];
    // A cell is editable only while editing, outside the fixed area, in a column that is not
    // read-only and not a check column. Check columns change only through the delegate's toggling.
    if (!fixed && editing_ && !readOnly && !IsCheckBoxColumn(col)) flags |= Qt::ItemIsEditable;
    if (!fixed && IsCheckBoxColumn(col)) {
        flags |= Qt::ItemIsUserCheckable;
        // A new check cell starts unchecked, and an existing state is kept.
        if (it->data(Qt::CheckStateRole).isNull()) it->setCheckState(Qt::Unchecked);
    } else {
        // Clearing the check role removes any box left over from when the column was a check
        // column.
        it->setData(Qt::CheckStateRole, QVariant());
    }
    it->setFlags(flags);
    if (fixed) {
        // Fixed cells are drawn bold on the palette's button colour.
        it->setBackground(palette().button());
        QFont f = font();
        f.setBold(true);
        it->setFont(f);
    } else {
        // Clearing the background and font roles undoes fixed styling on a cell that has left the
        // fixed area.
        it->setData(Qt::BackgroundRole, QVariant());
        it->setData(Qt::FontRole, QVariant());
        // Only columns that were given an alignment are changed, and other columns keep whatever
        // the item already had.
        if (col >= 0 && std::size_t(col) < alignments_.size())
            it->setTextAlignment(alignments_[std::size_t(col)]);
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
    // A check cell reads "T" or "F" from its state, or "" while it is marked empty.
    if (it->flags() & Qt::ItemIsUserCheckable) {
        if (it->data(kEmptyCheckRole).toBool()) return {};
        return it->checkState() == Qt::Checked ? "T" : "F";
    }
    return FromQString(it->text());
}

void TStringGrid::SetCells(int col, int row, std::string_view text) {
    QTableWidgetItem* it = EnsureItem(col, row);
    if (!it) return;
    if (it->flags() & Qt::ItemIsUserCheckable) {
        // Empty text marks the cell empty, and any other text clears the mark. Only "T" checks the
        // box, so "F" or any other text unchecks it.
        it->setData(kEmptyCheckRole, text.empty() ? QVariant(true) : QVariant());
        it->setCheckState(text == "T" ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // In a cell that is not a check cell, the text is stored unchanged.
    it->setText(ToQString(text));
}

QObject* TStringGrid::Objects(int col, int row) const {
    QTableWidgetItem* it = ItemAt(col, row);
    return it ? it->data(kObjectRole).value<QObject*>() : nullptr;
}

void TStringGrid::SetObjects(int col, int row, QObject* object) {
    QTableWidgetItem* it = EnsureItem(col, row);
    if (!it) return;
    // Replacing an object deletes the previous one, while storing the same pointer again keeps it,
    // so the grid owns whatever it is given.
    QObject* old = it->data(kObjectRole).value<QObject*>();
    if (old != object) delete old;
    it->setData(kObjectRole, QVariant::fromValue(object));
}

void TStringGrid::FreeObject(int col, int row) {
    QTableWidgetItem* it = ItemAt(col, row);
    if (!it) return;
    // Deleting a null pointer does nothing, so cells without an object are handled too.
    delete it->data(kObjectRole).value<QObject*>();
    it->setData(kObjectRole, QVariant());
}

void TStringGrid::InsertRow(int row) {
    // row may equal rowCount(), which appends a row at the end.
    if (row < 0 || row > rowCount()) return;
    insertRow(row);
    // The inserted row's cells are styled like the rest, check boxes and fixed columns included.
    for (int c = 0; c < columnCount(); ++c)
        StyleCell(c, row);
}

void TStringGrid::DeleteRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    // Objects are freed before the row's items go away with removeRow.
    for (int c = 0; c < columnCount(); ++c)
        FreeObject(c, row);
    removeRow(row);
}

void TStringGrid::SetCol(int col) {
    // With no current cell, the row defaults to the first row after the fixed ones.
    setCurrentCell(currentRow() < 0 ? fixedRows_ : currentRow(), col);
}
void TStringGrid::SetRow(int row) {
    // With no current cell, the column defaults to the first column after the fixed ones.
    setCurrentCell(row, currentColumn() < 0 ? fixedCols_ : currentColumn());
}

void TStringGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = height;
    // The minimum section size is lowered when needed, so heights below Qt's minimum are honoured.
    verticalHeader()->setMinimumSectionSize(std::min(verticalHeader()->minimumSectionSize(), height));
    verticalHeader()->setDefaultSectionSize(height);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, height);
}

void TStringGrid::SetCheckBoxColumn(int col, bool on) {
    if (col < 0) return;
    // Grows the flags vector so that columns set before SetColCount still count.
    if (std::size_t(col) >= checkColumns_.size()) checkColumns_.resize(std::size_t(col) + 1, false);
    checkColumns_[std::size_t(col)] = on;
    for (int r = 0; r < rowCount(); ++r)
        StyleCell(col, r);
}

void TStringGrid::EndEdit() {
    // Does nothing unless an editor is open. commitData writes the value through the delegate's
    // setModelData before the editor closes.
    if (!EditorMode()) return;
    QWidget* editor = static_cast<TGridDelegate*>(itemDelegate())->Editor();
    if (!editor) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TStringGrid::SetEditing(bool on) {
    editing_ = on;
    // While editing, a double click, a click on the selected cell, the platform edit key or any
    // typed key opens an editor. StyleAll then sets the editable flags to match.
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    StyleAll();
}

void TStringGrid::SetReadOnlyColumn(int col, bool on) {
    if (col < 0) return;
    if (std::size_t(col) >= readOnlyColumns_.size()) readOnlyColumns_.resize(std::size_t(col) + 1, false);
    readOnlyColumns_[std::size_t(col)] = on;
    for (int r = 0; r < rowCount(); ++r)
        StyleCell(col, r);
}

void TStringGrid::SetEditMask(int col, const QString& mask) {
    if (col < 0) return;
    // A mask takes effect only in editors opened after it is set, because createEditor reads it at
    // that time.
    if (std::size_t(col) >= masks_.size()) masks_.resize(std::size_t(col) + 1);
    masks_[std::size_t(col)] = mask;
}

void TStringGrid::SetColAlignment(int col, Qt::Alignment alignment) {
    if (col < 0) return;
    if (std::size_t(col) >= alignments_.size())
        alignments_.resize(std::size_t(col) + 1, Qt::AlignLeft | Qt::AlignVCenter);
    alignments_[std::size_t(col)] = alignment;
    for (int r = 0; r < rowCount(); ++r)
        StyleCell(col, r);
}

QString TStringGrid::EditMask(int col) const {
    // Negative columns and columns never given a mask have no mask.
    return col >= 0 && std::size_t(col) < masks_.size() ? masks_[std::size_t(col)] : QString();
}

bool TStringGrid::IsCheckBoxColumn(int col) const {
    return col >= 0 && std::size_t(col) < checkColumns_.size() && checkColumns_[std::size_t(col)];
}

} // namespace plat
