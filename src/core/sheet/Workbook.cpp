/*
 * Turns a StringGrid's CP932 cells into UTF-8 rows and measures text as a spreadsheet counts it,
 * in UTF-16 units, from which column widths are derived.
 */
#include "core/sheet/Workbook.h"

#include "core/grid/StringGrid.h"
#include "core/text/Cp932.h"

#include <algorithm>

namespace worksheet {

// Every row gets the same number of columns. A firstRow or firstCol past the grid gives no rows or
// empty rows.
std::vector<std::vector<std::string>> cellsOf(const StringGrid& grid, int firstRow, int firstCol) {
    std::vector<std::vector<std::string>> cells;
    const int columns = std::max(0, grid.ColCount() - firstCol);
    cells.reserve(static_cast<std::size_t>(std::max(0, grid.RowCount() - firstRow)));
    for (int r = firstRow; r < grid.RowCount(); ++r) {
        std::vector<std::string>& row = cells.emplace_back();
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = firstCol; c < grid.ColCount(); ++c)
            row.push_back(cp932::toUtf8(grid.cell(c, r)));
    }
    return cells;
}

// For example, "é" (C3 A9) counts 1, and a four-byte sequence starting at F0 counts 2. The bytes
// are not validated.
std::size_t textLength(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80) ++units; // not a continuation byte: a character starts
        if (b >= 0xF0) ++units;          // beyond the BMP: a surrogate pair
    }
    return units;
}

// Rows of differing lengths widen longest as needed. A longest text of 10 gives 14.0, and 211 or
// more reaches the cap of 255.
std::vector<double> fittedWidths(const std::vector<std::vector<std::string>>& cells) {
    std::vector<std::size_t> longest;
    for (const std::vector<std::string>& row : cells) {
        if (longest.size() < row.size()) longest.resize(row.size());
        for (std::size_t c = 0; c < row.size(); ++c)
            longest[c] = std::max(longest[c], textLength(row[c]));
    }
    std::vector<double> widths(longest.size());
    for (std::size_t c = 0; c < longest.size(); ++c)
        if (longest[c] > 0) widths[c] = std::min(255.0, static_cast<double>(longest[c]) * 1.2 + 2);
    return widths;
}

} // namespace worksheet
