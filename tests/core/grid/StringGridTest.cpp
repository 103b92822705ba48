/*
 * These tests cover StringGrid's row moves, row and column deletion, and default sizes. Each one
 * builds a small grid whose cells hold recognisable text. It then checks the row order, the
 * current row and the counts after each call. numbered() and column0() build those grids and read
 * back their first column.
 */
#include "core/grid/StringGrid.h"

#include "GridTexts.h"

#include <gtest/gtest.h>

namespace {

// One fixed row, rows "r1" to "r<n>" in column 0.
StringGrid numbered(int n) {
    // The grid has n + 1 rows so that row 0 can be the header; numbered(3) has rows 0 to 3, with
    // "r1" to "r3" in rows 1 to 3.
    StringGrid grid(2, n + 1);
    // With no fixed column, column 0 holds data and can be filled and read like any other.
    grid.setFixedCols(0);
    for (int r = 1; r <= n; ++r)
        grid.setCell(0, r, "r" + std::to_string(r));
    return grid;
}

// Every row is read, the header included, which is why each expected list below starts with the
// empty header text.
std::vector<std::string> column0(const StringGrid& grid) {
    std::vector<std::string> out;
    for (int r = 0; r < grid.RowCount(); ++r)
        out.emplace_back(grid.cell(0, r));
    return out;
}

} // namespace

// A move swaps the current row with its neighbour and the current row follows it; at either end
// the move returns false and changes nothing.
TEST(StringGrid, MovesStopAtTheEnds) {
    StringGrid grid = numbered(3);
    grid.setRow(1);
    EXPECT_FALSE(grid.MoveUp()); // the first non-fixed row
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_TRUE(grid.MoveDown());
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(column0(grid), (std::vector<std::string>{"", "r2", "r1", "r3"}));
    EXPECT_TRUE(grid.MoveUp()); // and back
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(column0(grid), (std::vector<std::string>{"", "r1", "r2", "r3"}));
    grid.setRow(3);
    EXPECT_FALSE(grid.MoveDown()); // the last row
    EXPECT_EQ(column0(grid), (std::vector<std::string>{"", "r1", "r2", "r3"}));

    // Without a fixed row the first row cannot move up either.
    StringGrid flat = numbered(2);
    flat.setFixedRows(0);
    flat.setRow(0);
    EXPECT_FALSE(flat.MoveUp());
}

// Deleting the current row when it is the last one moves the current row up, so it never points
// past the end.
TEST(StringGrid, DeletingKeepsTheCurrentRowInside) {
    StringGrid grid = numbered(3);
    grid.setRow(3);
    // numbered(3) has 4 rows; once row 3 is gone, rows 0 to 2 remain and the current row becomes
    // 2.
    grid.deleteRow(3);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Row(), 2);
    grid.deleteRow(1);
    grid.deleteRow(1);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.FixedRows(), 1); // the header stays fixed
}

TEST(StringGrid, DeletingAColumnShiftsTheDataRowsOnly) {
    StringGrid grid(3, 2);
    grid.setFixedCols(0);
    for (int c = 0; c < 3; ++c) {
        grid.setCell(c, 0, "h" + std::to_string(c));
        grid.setCell(c, 1, "d" + std::to_string(c));
    }
    // The data row loses its middle cell and closes up to d0, d2; the header row keeps h0 and h1
    // and loses the cell that no longer fits in two columns.
    grid.deleteColumnOfData(1);
    ASSERT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(rowTexts(grid, 1), (std::vector<std::string>{"d0", "d2"}));
    EXPECT_EQ(rowTexts(grid, 0), (std::vector<std::string>{"h0", "h1"}));
}

TEST(StringGrid, DefaultSizesApplyToEveryColumnAndRow) {
    StringGrid grid(3, 4);
    grid.setColWidth(1, 300);
    // A new default replaces the 300 set earlier on column 1 as well, so every column reads 80.
    grid.setDefaultColWidth(80);
    grid.setDefaultRowHeight(18);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid.ColWidth(c), 80);
    // The appended row becomes row 4 and takes the default height set before it existed.
    grid.appendRow();
    EXPECT_EQ(grid.RowHeight(4), 18);
}
