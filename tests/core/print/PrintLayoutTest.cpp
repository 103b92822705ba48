#include "core/print/PrintLayout.h"
#include "core/grid/StringGrid.h"

#include <gtest/gtest.h>

namespace {

using Starts = std::vector<int>;

// A grid with one fixed row and no fixed column, `cols` columns of `width` and `rows` data
// rows of `height` screen pixels.
StringGrid gridOf(int cols, int width, int rows, int height) {
    StringGrid grid(cols, rows + 1);
    grid.setFixedCols(0);
    grid.setDefaultColWidth(width);
    grid.setDefaultRowHeight(height);
    return grid;
}

} // namespace

TEST(PrintLayout, BandRule) {
    struct Case {
        const char* what;
        std::vector<int> sizes;
        double ratio;
        int fixed, extent;
        bool drawFixed;
        Starts starts;
    } cases[] = {
        {"all fit", {10, 10, 10}, 1.0, 1, 100, true, {1}},
        {"fixed rows on every page", {10, 30, 30, 30}, 1.0, 1, 70, true, {1, 3}},
        {"an exact fill ends the band", {10, 30, 30, 30, 30}, 1.0, 1, 70, true, {1, 3}},
        {"exact fill, nothing left: no further band", {10, 30, 30}, 1.0, 1, 70, true, {1}},
        {"an over-tall row is a band alone", {10, 20, 100, 20}, 1.0, 1, 50, true, {1, 2, 3}},
        {"over-tall first row", {10, 100, 20}, 1.0, 1, 50, true, {1, 2}},
        {"without the fixed area: once, in place", {10, 30, 30, 30}, 1.0, 1, 70, false, {0, 3}},
        {"only fixed rows: one band without rows", {10}, 1.0, 1, 70, true, {1}},
        {"sizes scaled and cut toward zero", {10, 15, 15}, 6.25, 1, 155, true, {1, 2}},
        {"no fixed rows", {30, 30, 30}, 1.0, 0, 60, true, {0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bandStarts(c.sizes, c.ratio, c.fixed, c.extent, c.drawFixed), c.starts) << c.what;
}

// 600 dpi printer, 96 dpi screen: a 100-pixel column prints 625 printer pixels wide and the
// text sits 12 printer pixels from the cell's left and top edges.
TEST(PrintLayout, ScalesScreenPixelsToThePrinter) {
    const StringGrid grid = gridOf(3, 100, 2, 18);
    const PrintMetrics metrics{600, 600, 96, 96, 4800, 6800};
    const PrintLayout layout = CalcPages(grid, metrics, PrintMargins(), true);
    EXPECT_DOUBLE_EQ(layout.RatioX, 6.25);
    EXPECT_EQ(layout.leftMargin, 236);  // 10 mm
    EXPECT_EQ(layout.rightMargin, 118); // 5 mm
    EXPECT_EQ(layout.topMargin, 236);
    EXPECT_EQ(layout.printableWidth, 4800 - 236 - 118);
    EXPECT_EQ(layout.printableHeight, 6800 - 236 - 236);
    EXPECT_EQ(layout.PageCount(), 1);

    const std::vector<PrintCell> cells = pageCells(layout, grid, 1, 1, true, 2, 2);
    ASSERT_EQ(cells.size(), 9u); // the header row and two rows of three cells
    const PrintCell& first = cells[0];
    EXPECT_EQ(first.right - first.left, 625);
    EXPECT_EQ(first.textX - first.left, 12);
    EXPECT_EQ(first.textY - first.top, 12);
    EXPECT_EQ(first.bottom - first.top, 112); // 18 * 6.25 = 112.5, cut
    EXPECT_EQ(first.outlineRight, first.left + 626);
    // Neighbours share their lines; the header cells are fixed, the data cells are not.
    EXPECT_EQ(cells[1].left, first.right);
    EXPECT_TRUE(cells[2].fixed);
    EXPECT_FALSE(cells[3].fixed);
    EXPECT_EQ(cells[3].row, 1);
}

// Wide and long tables: column bands times row bands, the header on top of every page.
TEST(PrintLayout, PagesRepeatTheHeaderRow) {
    const StringGrid grid = gridOf(8, 300, 300, 18);
    const PrintMetrics metrics{600, 600, 96, 96, 4800, 6800};
    const PrintLayout layout = CalcPages(grid, metrics, PrintMargins(), true);
    // Width: 4446 printable, a column 1875: two per page, so four bands.
    EXPECT_EQ(layout.ColStart, (Starts{0, 2, 4, 6}));
    // Height: 6328 printable, header 112, rows of 112: 55 rows per page.
    ASSERT_EQ(layout.RowStart.size(), 6u);
    EXPECT_EQ(layout.RowStart[1], 56);
    EXPECT_EQ(layout.PageCount(), 24);
    for (int c = 1; c <= layout.ColPageCount(); ++c)
        for (int r = 1; r <= layout.RowPageCount(); ++r) {
            const std::vector<PrintCell> cells = pageCells(layout, grid, c, r, true, 2, 2);
            ASSERT_FALSE(cells.empty());
            EXPECT_EQ(cells[0].row, 0);
            EXPECT_TRUE(cells[0].fixed);
            EXPECT_EQ(cells[0].top, layout.topMargin);
            EXPECT_EQ(cells[0].col, layout.ColStart[static_cast<std::size_t>(c - 1)]);
            EXPECT_EQ(cells.back().row, layout.lastRow(r, grid.RowCount()));
        }
    // Without the fixed area the header prints once, in place, still as a fixed cell.
    const PrintLayout once = CalcPages(grid, metrics, PrintMargins(), false);
    EXPECT_EQ(once.RowStart[0], 0);
    const std::vector<PrintCell> second = pageCells(once, grid, 1, 2, false, 2, 2);
    EXPECT_NE(second[0].row, 0);
    EXPECT_TRUE(pageCells(once, grid, 1, 1, false, 2, 2)[0].fixed);
}
