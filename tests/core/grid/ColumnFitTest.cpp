#include "core/grid/ColumnFit.h"
#include "core/grid/StringGrid.h"

#include "core/text/Cp932.h"

#include <gtest/gtest.h>

// Characters of a made-up font: ASCII 7 pixels, everything else 12.
TEST(ColumnFit, WidestTextPlusPaddingOrTheDefaultWidth) {
    int measured = 0;
    TextWidths widths([&](char16_t c) {
        ++measured;
        return c < 0x80 ? 7 : 12;
    });
    StringGrid grid(3, 3);
    grid.setFixedCols(0);
    grid.setCell(0, 0, "ab");
    grid.setCell(0, 1, "abcd");
    grid.setCell(0, 2, cp932::fromUtf8("アイ"));
    grid.setCell(1, 0, cp932::fromUtf8("見出し")); // the header counts too
    grid.setCell(1, 1, "x");
    EXPECT_EQ(fittedColumnWidths(grid, widths, 5, 100), (std::vector<int>{33, 41, 100}));
    // Each character once: ASCII all at the start, then ア イ 見 出 し when first met.
    EXPECT_EQ(measured, 128 + 5);
}
