#include "table/ColumnFit.h"

#include "platform/Cp932.h"
#include "table/StringGrid.h"

#include <algorithm>

TextWidths::TextWidths(std::function<int(char16_t)> advance)
    : advance_(std::move(advance)), cache_(0x10000, -1) {}

int TextWidths::width(std::string_view cp932) {
    int total = 0;
    for (const char16_t unit : cp932::toUtf16(cp932)) {
        int& w = cache_[unit];
        if (w < 0) w = advance_(unit);
        total += w;
    }
    return total;
}

std::vector<int> fittedColumnWidths(const StringGrid& grid, TextWidths& widths, int padding,
                                    int emptyWidth) {
    std::vector<int> out(static_cast<std::size_t>(grid.ColCount()), 0);
    for (int r = 0; r < grid.RowCount(); ++r) {
        const StringGrid::Cells& cells = grid.rowCells(r);
        for (std::size_t c = 0; c < out.size(); ++c)
            if (!cells[c].empty()) out[c] = std::max(out[c], widths.width(cells[c]));
    }
    for (int& w : out)
        w = w > 0 ? w + padding : emptyWidth;
    return out;
}
