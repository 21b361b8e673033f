// Grid helpers. The program clears its grids of administrators and companies below their header rows.
#include "Functions/Functions.h"

#include "platform/vcl/Grids.h"

void fLimpaStringGrid(plat::TStringGrid* grid, std::int32_t firstCol, std::int32_t firstRow) {
    for (int c = std::max(firstCol, 0); c < grid->ColCount(); ++c) {
        for (int r = std::max(firstRow, 0); r < grid->RowCount(); ++r) {
            grid->SetCells(c, r, "");
            grid->FreeObject(c, r);
        }
    }
    grid->SetRowCount(grid->FixedRows() + 1);
}
