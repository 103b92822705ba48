/*
 * Cuts a grid into printed pages and places each page's cells in printer pixels. CalcPages scales
 * screen sizes by the printer-to-screen resolution ratio, takes off the margins, and runs
 * bandStarts over row heights and column widths to find where each band begins. pageCells then
 * walks one column band and one row band from the top-left margin, putting the repeated fixed rows
 * and columns first when drawFixedArea is set.
 */
#include "core/print/PrintLayout.h"

#include "core/grid/StringGrid.h"

namespace {

// Every scaled size and position here drops its fraction rather than rounding, so 2.9 gives 2.
int truncated(double value) {
    return static_cast<int>(value); // toward zero
}

int millimetresToPixels(int millimetres, int dpi) {
    // For example, 10 mm at 600 dpi is 236.2 pixels, so 236.
    return truncated(millimetres / 25.4 * dpi);
}

} // namespace

int PrintLayout::lastCol(int band, int colCount) const {
    // Band n ends one before band n+1's start, which the 1-based table holds at [n]. With ColStart
    // {0, 3}, band 1 ends at column 2 and band 2 ends at colCount - 1.
    return band < ColPageCount() ? ColStart[static_cast<std::size_t>(band)] - 1 : colCount - 1;
}

int PrintLayout::lastRow(int band, int rowCount) const {
    return band < RowPageCount() ? RowStart[static_cast<std::size_t>(band)] - 1 : rowCount - 1;
}

// With sizes {50, 50, 50}, ratio 1, no fixed items and extent 100, the second item fills 100
// exactly and ends band 1, giving starts {0, 2}. Sizes {150, 40} give {0, 1}, with the first item
// alone in its band.
std::vector<int> bandStarts(const std::vector<int>& sizes, double ratio, int fixed, int extent,
                            bool drawFixedArea) {
    const int count = static_cast<int>(sizes.size());
    int fixedExtent = 0;
    // Repeated fixed items take their scaled room on every page, so each band starts already
    // holding fixedExtent.
    if (drawFixedArea)
        for (int i = 0; i < fixed && i < count; ++i)
            fixedExtent += truncated(sizes[static_cast<std::size_t>(i)] * ratio);
    int first = drawFixedArea ? fixed : 0;
    std::vector<int> starts{first};
    int sum = 0;
    for (int i = first; i < count;) {
        sum += truncated(sizes[static_cast<std::size_t>(i)] * ratio);
        const int used = fixedExtent + sum;
        if (used < extent) {
            ++i;
        } else if (used == extent || i == first) {
            // Full, or an item too large for any page: it ends (or is) its band.
            ++i;
            // Past the last item no new band is opened, so the table never ends with an empty
            // band.
            if (i < count) {
                starts.push_back(i);
                first = i;
                sum = 0;
            }
        } else {
            // It does not fit: it begins the next band and is measured again there.
            starts.push_back(i);
            first = i;
            sum = 0;
        }
    }
    return starts;
}

PrintLayout CalcPages(const StringGrid& grid, const PrintMetrics& m, const PrintMargins& margins,
                      bool drawFixedArea) {
    PrintLayout layout;
    // A 600 dpi printer over a 96 dpi screen gives 6.25, so a 20-pixel row prints 125 pixels high.
    layout.RatioX = double(m.printerDpiX) / m.screenDpiX;
    layout.RatioY = double(m.printerDpiY) / m.screenDpiY;
    layout.leftMargin = millimetresToPixels(margins.left, m.printerDpiX);
    layout.rightMargin = millimetresToPixels(margins.right, m.printerDpiX);
    layout.topMargin = millimetresToPixels(margins.top, m.printerDpiY);
    layout.bottomMargin = millimetresToPixels(margins.bottom, m.printerDpiY);
    layout.printableWidth = m.pageWidth - layout.leftMargin - layout.rightMargin;
    layout.printableHeight = m.pageHeight - layout.topMargin - layout.bottomMargin;

    std::vector<int> heights, widths;
    for (int r = 0; r < grid.RowCount(); ++r)
        heights.push_back(grid.RowHeight(r));
    for (int c = 0; c < grid.ColCount(); ++c)
        widths.push_back(grid.ColWidth(c));
    layout.RowStart =
        bandStarts(heights, layout.RatioY, grid.FixedRows(), layout.printableHeight, drawFixedArea);
    layout.ColStart =
        bandStarts(widths, layout.RatioX, grid.FixedCols(), layout.printableWidth, drawFixedArea);
    return layout;
}

std::vector<PrintCell> pageCells(const PrintLayout& layout, const StringGrid& grid, int colBand,
                                 int rowBand, bool drawFixedArea, int mojiLeft, int mojiTop) {
    std::vector<PrintCell> cells;
    const int textOffsetX = truncated(mojiLeft * layout.RatioX);
    const int textOffsetY = truncated(mojiTop * layout.RatioY);
    const int firstCol = layout.ColStart[static_cast<std::size_t>(colBand - 1)];
    const int lastCol = layout.lastCol(colBand, grid.ColCount());
    const int firstRow = layout.RowStart[static_cast<std::size_t>(rowBand - 1)];
    const int lastRow = layout.lastRow(rowBand, grid.RowCount());

    // Positions add up unrounded and are truncated per cell, so truncation does not accumulate
    // along a row or column.
    double y = layout.topMargin;
    const auto printRow = [&](int row, bool fixedRow) {
        double x = layout.leftMargin;
        const double h = grid.RowHeight(row) * layout.RatioY;
        const auto cell = [&](int col, bool fixed) {
            const double w = grid.ColWidth(col) * layout.RatioX;
            PrintCell c;
            c.col = col;
            c.row = row;
            c.left = truncated(x);
            c.top = truncated(y);
            c.right = truncated(x) + truncated(w);
            c.bottom = truncated(y + h);
            c.textX = c.left + textOffsetX;
            c.textY = c.top + textOffsetY;
            c.outlineLeft = truncated(x);
            c.outlineTop = truncated(y);
            // The outline edges come from the unrounded far edge: x 10.4 and w 12.5 give
            // outlineRight 23.
            c.outlineRight = truncated(x + w + 1);
            c.outlineBottom = truncated(y + h + 1);
            c.fixed = fixed;
            cells.push_back(c);
            x += w;
        };
        if (drawFixedArea)
            for (int col = 0; col < grid.FixedCols(); ++col)
                cell(col, true);
        for (int col = firstCol; col <= lastCol; ++col)
            cell(col, fixedRow || col < grid.FixedCols() || row < grid.FixedRows());
        y += h;
    };
    if (drawFixedArea)
        for (int row = 0; row < grid.FixedRows(); ++row)
            printRow(row, true);
    for (int row = firstRow; row <= lastRow; ++row)
        printRow(row, false);
    return cells;
}
