#include "core/sheet/Workbook.h"

#include "core/grid/StringGrid.h"
#include "core/text/Cp932.h"

#include <gtest/gtest.h>

using Rows = std::vector<std::vector<std::string>>;

// The grid's CP932 cells become UTF-8 text, from the first row and column asked for (the
// header row and the columns before the data are left out that way).
TEST(Workbook, CellsOfAGrid) {
    StringGrid grid(3, 3);
    const char* texts[3][3] = {{"H0", "H1", "H2"}, {"ア", "a b ", ""}, {"日本語", "ﾊﾟｽ", "x"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setCell(c, r, cp932::fromUtf8(texts[r][c]));
    grid.setCell(0, 2, "\x83"); // a lead byte alone: no character

    struct Case {
        int firstRow, firstCol;
        Rows cells;
    } cases[] = {
        {0, 0, {{"H0", "H1", "H2"}, {"ア", "a b ", ""}, {"\uFFFD", "ﾊﾟｽ", "x"}}},
        {1, 1, {{"a b ", ""}, {"ﾊﾟｽ", "x"}}},
        {2, 2, {{"x"}}},
        {3, 0, {}},
        {1, 3, {{}, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(worksheet::cellsOf(grid, c.firstRow, c.firstCol), c.cells)
            << c.firstRow << "," << c.firstCol;
}

// Characters as a spreadsheet counts them: UTF-16 code units, not bytes.
TEST(Workbook, TextLength) {
    const std::pair<const char*, std::size_t> cases[] = {
        {"", 0},  {"abc", 3},        {"ア", 1},           {"ﾊﾟｽﾜｰﾄﾞ", 7},
        {"±", 1}, {"\U0001F600", 2}, {"a\U0001F600b", 4},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(worksheet::textLength(text), length) << text;
}

// Each column's longest text sets its width (1.2 a character, and 2), at most 255; a column
// without text keeps the default.
TEST(Workbook, FittedWidths) {
    const Rows cells = {
        {"H0", "", "abc", ""},
        {"日本語パスワード", ""},
        {"\U0001F600", "", std::string(300, 'w')},
    };
    const std::vector<double> widths = worksheet::fittedWidths(cells);
    ASSERT_EQ(widths.size(), 4u);
    EXPECT_DOUBLE_EQ(widths[0], 8 * 1.2 + 2);
    EXPECT_DOUBLE_EQ(widths[1], 0);
    EXPECT_DOUBLE_EQ(widths[2], 255);
    EXPECT_DOUBLE_EQ(widths[3], 0);
    EXPECT_TRUE(worksheet::fittedWidths({}).empty());
}
