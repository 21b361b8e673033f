// String-grid helpers. The program keeps its grids of administrators, companies and times with these: clear
// below the header, append only after a filled row, find a row by one or several columns, delete a row.
#include "Functions/Functions.h"

#include "platform/Cp1252.h"
#include "platform/SysUtils.h"
#include "platform/vcl/Grids.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

void ClearRow(plat::TStringGrid* grid, int row) {
    for (int c = 0; c < grid->ColCount(); ++c) {
        grid->SetCells(c, row, "");
        grid->FreeObject(c, row);
    }
}

bool IsDataRow(const plat::TStringGrid* grid, int row) {
    return row >= grid->FixedRows() && row < grid->RowCount();
}

} // namespace

void fLimpaStringGrid(plat::TStringGrid* grid, std::int32_t firstCol, std::int32_t firstRow) {
    for (int c = std::max(firstCol, 0); c < grid->ColCount(); ++c) {
        for (int r = std::max(firstRow, 0); r < grid->RowCount(); ++r) {
            grid->SetCells(c, r, "");
            grid->FreeObject(c, r);
        }
    }
    grid->SetRowCount(grid->FixedRows() + 1);
}

bool fSGLinhaEmBranco(const plat::TStringGrid* grid, std::uint16_t row) {
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
        if (!plat::Trim(grid->Cells(c, row)).empty()) return false;
    return true;
}

void fSGNovaLinha(plat::TStringGrid* grid) {
    if (grid->RowCount() > 0 && fSGLinhaEmBranco(grid, std::uint16_t(grid->RowCount() - 1))) return;
    grid->SetRowCount(grid->RowCount() + 1);
    grid->setCurrentCell(grid->RowCount() - 1, grid->FixedCols());
}

void fSGApagaLinha(plat::TStringGrid* grid, std::uint16_t row) {
    if (grid->RowCount() == grid->FixedRows() + 1) {
        // The grid keeps its one data row, emptied.
        ClearRow(grid, grid->FixedRows());
        return;
    }
    if (grid->EditorMode() || !IsDataRow(grid, row)) return;
    grid->DeleteRow(row); // frees the objects of the row's cells
    grid->viewport()->update();
}

void fSGInsereLinha(plat::TStringGrid* grid, std::uint16_t row) {
    // Rows above the data would push the header down; the end of the grid is an append.
    if (row < grid->FixedRows() || row > grid->RowCount()) return;
    grid->InsertRow(row);
    grid->viewport()->update();
}

std::int16_t fSGLocalizaLinha(const plat::TStringGrid* grid, std::uint8_t col, std::string_view value) {
    const std::string sought = plat::Trim(value);
    for (int r = 0; r < grid->RowCount(); ++r)
        if (plat::Trim(grid->Cells(col, r)) == sought) return std::int16_t(r);
    return -1;
}

std::int16_t fSGLocalizaLinha_MultiCols(const plat::TStringGrid* grid, const std::vector<std::uint8_t>& cols,
                                        const std::vector<std::string>& values, std::uint8_t n) {
    // Fewer columns or values than n would compare a shorter key and find the wrong row.
    if (cols.size() < n || values.size() < n) return -1;
    std::string key;
    for (std::size_t i = 0; i < n; ++i)
        key += plat::Trim(values[i]);
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
        std::string rowKey;
        for (std::size_t i = 0; i < n; ++i)
            rowKey += plat::Trim(grid->Cells(cols[i], r));
        if (rowKey == key) return std::int16_t(r);
    }
    return -1;
}

void fSGAjustaHeigthColuna(plat::TStringGrid* grid, std::uint8_t col) {
    // The text is laid out as a word-wrapping memo as wide as the column would show it: the column width less
    // the memo's sunken border on each side.
    constexpr int kBorder = 2;
    QTextDocument memo;
    memo.setDefaultFont(grid->font());
    memo.setDocumentMargin(1);
    memo.setTextWidth(std::max(grid->ColWidths(col) - 2 * kBorder, 1));
    const int lineHeight = QFontMetrics(grid->font()).height();
    for (int r = 1; r < grid->RowCount(); ++r) {
        memo.setPlainText(plat::ToQString(grid->Cells(col, r)));
        (void)memo.size(); // lays the text out
        int lines = 0;
        for (QTextBlock b = memo.begin(); b.isValid(); b = b.next())
            lines += b.layout() ? b.layout()->lineCount() : 1;
        grid->SetRowHeights(r, lines >= 2 ? lineHeight * lines : grid->DefaultRowHeight());
    }
}
