/*
 * Measures CP932 cell texts in pixels and fits grid columns to their widest cell, caching one
 * advance per UTF-16 unit.
 */
#include "core/grid/ColumnFit.h"

#include "core/grid/StringGrid.h"
#include "core/text/Cp932.h"

#include <algorithm>

TextWidths::TextWidths(std::function<int(char16_t)> advance)
    : advance_(std::move(advance)), cache_(0x10000, -1) {
    // ASCII is measured up front, so the byte loop in width reads the cache without checking for
    // -1.
    for (char16_t c = 0; c < 0x80; ++c)
        cache_[c] = advance_(c);
}

int TextWidths::width(std::string_view cp932) {
    int total = 0;
    // Most text is ASCII, whose bytes are their characters: no conversion up to the first
    // other byte.
    std::size_t i = 0;
    for (; i < cp932.size() && static_cast<unsigned char>(cp932[i]) < 0x80; ++i)
        total += cache_[static_cast<unsigned char>(cp932[i])];
    if (i == cp932.size()) return total;
    // From the first non-ASCII byte on, the text is converted into the reused units_ buffer;
    // unmeasured units (-1) are measured once and cached.
    cp932::toUtf16(cp932.substr(i), units_);
    for (const char16_t unit : units_) {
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
