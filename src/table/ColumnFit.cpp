/*
 * Measures CP932 text through a caller's per-character advance, caching each UTF-16 unit's width,
 * and sizes grid columns to their widest non-empty cell plus padding.
 */
#include "table/ColumnFit.h"

#include "platform/Cp932.h"
#include "table/StringGrid.h"

#include <algorithm>

// One slot per UTF-16 unit, -1 until measured, so advance is called once per unit.
TextWidths::TextWidths(std::function<int(char16_t)> advance)
    : advance_(std::move(advance)), cache_(0x10000, -1) {}

int TextWidths::width(std::string_view cp932) {
    int total = 0;
    // Most cells are ASCII, whose bytes are their characters: no conversion needed.
    if (std::all_of(cp932.begin(), cp932.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (const char c : cp932) {
            int& w = cache_[static_cast<unsigned char>(c)];
            if (w < 0) w = advance_(static_cast<char16_t>(c));
            total += w;
        }
        return total;
    }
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
    // Example: a widest cell of 40 with padding 8 gives 48; a column whose cells are all empty, or
    // all measure 0, gets emptyWidth.
    for (int& w : out)
        w = w > 0 ? w + padding : emptyWidth;
    return out;
}
