// Any bytes as a CSV file for the table's grid: reading never fails, the row count follows
// the number of values, and what was read, written without trimming and read again, gives
// the same cells.

#include "core/grid/CommaText.h"
#include "core/grid/StringGrid.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    StringGrid grid(8, 1);
    grid.setFixedCols(0);
    pourCommaText(grid, text, true);
    CommaFieldList values;
    values.SetCommaTextEx(text);
    if (grid.RowCount() != 1 + static_cast<int>(values.size() / 8)) std::abort();

    StringGrid again(8, 1);
    again.setFixedCols(0);
    pourCommaText(again, commaText(grid), true);
    if (again.RowCount() != grid.RowCount()) std::abort();
    for (int r = 1; r < grid.RowCount(); ++r)
        if (again.rowCells(r) != grid.rowCells(r)) std::abort();
    return 0;
}
