#pragma once
// The string grid of the schedule windows, on a QTableWidget: cells addressed (column, row) from 0
// with the fixed (header) rows and columns inside the same numbering, text cells in Windows-1252, cell
// objects owned by the grid, check-box columns whose cells read "T" and "F", and alternating row colours.

#include <QTableWidget>

#include <functional>
#include <string>
#include <string_view>

namespace plat {

class TStringGrid : public QTableWidget {
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    int ColCount() const { return columnCount(); }
    void SetColCount(int count);
    int RowCount() const { return rowCount(); }
    // Rows removed by a smaller count free the objects of their cells.
    void SetRowCount(int count);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int cols);

    std::string Cells(int col, int row) const;
    void SetCells(int col, int row, std::string_view text);
    // The grid owns cell objects: replacing or clearing one deletes the old object.
    QObject* Objects(int col, int row) const;
    void SetObjects(int col, int row, QObject* object);
    // Deletes the object of a cell without touching its text.
    void FreeObject(int col, int row);

    int Col() const { return currentColumn(); }
    int Row() const { return currentRow(); }
    void SetCol(int col);
    void SetRow(int row);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    int RowHeights(int row) const { return rowHeight(row); }
    void SetRowHeights(int row, int height) { setRowHeight(row, height); }
    int ColWidths(int col) const { return columnWidth(col); }
    void SetColWidths(int col, int width) { setColumnWidth(col, width); }
    bool EditorMode() const { return state() == QAbstractItemView::EditingState; }
    // Keeps what is being typed in a cell and closes the cell's editor; nothing when none is open.
    void EndEdit();

    // An empty row at that index (0 to RowCount); the rows from there down move with their texts and objects.
    void InsertRow(int row);
    // Frees the objects of the row's cells and moves the rows below it up.
    void DeleteRow(int row);

    // Cells of this column below the fixed rows show a check box; their text is "T" or "F".
    void SetCheckBoxColumn(int col, bool on = true);
    bool IsCheckBoxColumn(int col) const;

    // The user may type into the cells below the fixed rows and tick their check boxes; read-only columns
    // stay as they are. Off by default: the program fills its grids itself.
    void SetEditing(bool on);
    bool Editing() const { return editing_; }
    void SetReadOnlyColumn(int col, bool on = true);
    // An input mask for what is typed in a column's cells (Qt's mask syntax); a cell left without one
    // character typed stays empty.
    void SetEditMask(int col, const QString& mask);
    QString EditMask(int col) const;
    // How the texts of a column's cells below the fixed rows are aligned.
    void SetColAlignment(int col, Qt::Alignment alignment);

    // Called after every click on a cell, and after the user ticks or unticks a box from the keyboard,
    // with the cell already changed.
    std::function<void()> OnClick;

private:
    QTableWidgetItem* ItemAt(int col, int row) const;
    QTableWidgetItem* EnsureItem(int col, int row);
    void StyleCell(int col, int row);
    void StyleAll();
    int fixedRows_ = 1;
    int fixedCols_ = 0;
    int defaultRowHeight_ = 20;
    std::vector<bool> checkColumns_;
    std::vector<bool> readOnlyColumns_;
    std::vector<QString> masks_;
    std::vector<Qt::Alignment> alignments_;
    bool editing_ = false;
};

} // namespace plat
