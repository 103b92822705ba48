#include "core/sheet/SheetLimits.h"

#include "core/grid/StringGrid.h"
#include "core/text/Cp932.h"

#include <gtest/gtest.h>

namespace {

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A grid of 3 rows (a header row and two more) by 2 columns, every cell "x".
StringGrid smallGrid() {
    StringGrid grid(2, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            grid.setCell(c, r, "x");
    return grid;
}

} // namespace

TEST(SheetLimits, NamesASheetTakes) {
    const std::u16string a31(31, u'a'), a30(30, u'a');
    struct Case {
        std::u16string wanted, suffix, name;
    } cases[] = {
        {u"Password Lists", u"", u"Password Lists"},
        {u"a[b]c:d*e?f/g\\h", u"", u"a_b_c_d_e_f_g_h"},
        {u"tab\there\nline", u"", u"tab_here_line"},
        {u"'quoted'", u"", u"quoted"},
        {u"it's", u"", u"it's"},
        {u"''", u"", u""},
        {u"''", u"(2)", u"(2)"},
        {a31 + u"bc", u"", a31},
        {a31, u"(2)(3)", std::u16string(25, u'a') + u"(2)(3)"},
        // Cut just after an apostrophe: it goes too.
        {a30 + u"'b", u"", a30},
        {u"'[x]'", u"(2)", u"_x_(2)"},
        // A character outside the BMP is not cut in half.
        {a30 + u"\U0001F600", u"", a30},
        {u"Password Lists", u"(2)(3)(4)(5)(6)(7)(8)(9)(10)(11)",
         u"2)(3)(4)(5)(6)(7)(8)(9)(10)(11)"},
    };
    for (const Case& c : cases) {
        const std::u16string name = worksheet::nameFor(c.wanted, c.suffix);
        EXPECT_EQ(name, c.name) << std::string(c.wanted.begin(), c.wanted.end());
        EXPECT_LE(name.size(), 31u);
        EXPECT_EQ(worksheet::acceptsName(name), !name.empty());
    }
    const std::vector<std::u16string> refused = {u"",   u"a/b", u"'a",
                                                 u"a'", u"[",   std::u16string(32, u'a')};
    for (const std::u16string& bad : refused)
        EXPECT_FALSE(worksheet::acceptsName(bad)) << std::string(bad.begin(), bad.end());
}

// The copied table placed near the sheet's last row or column: what lies beyond, and where
// the first such cell is in the table.
TEST(SheetLimits, CellsBeyondTheSheet) {
    const StringGrid grid = smallGrid();
    struct Case {
        int firstRow, row, column;
        std::size_t outside;
        int line, value;
    } cases[] = {
        {0, 1, 1, 0, -1, -1},
        {0, worksheet::MaxRows - 2, 1, 0, -1, -1},               // the last line on the last row
        {0, worksheet::MaxRows - 1, 1, 2, 2, 0},                 // the last line one row too far
        {1, worksheet::MaxRows - 1, 1, 0, -1, -1},               // without the header it fits
        {0, 1, worksheet::MaxColumns, 3, 0, 1},                  // the second column beyond XFD
        {0, worksheet::MaxRows, worksheet::MaxColumns, 5, 0, 1}, // both
        {0, worksheet::MaxRows + 1, 1, 6, 0, 0},                 // nothing at all on the sheet
        {0, 1, 65535, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        const worksheet::Overflow o = worksheet::overflow(grid, c.firstRow, 0, c.row, c.column);
        EXPECT_EQ(o.outside, c.outside);
        EXPECT_EQ(o.tooLong, 0u);
        EXPECT_EQ(o.any(), c.outside > 0);
        EXPECT_EQ(o.line, c.line);
        EXPECT_EQ(o.value, c.value);
    }
    // Columns are taken from firstCol.
    EXPECT_FALSE(worksheet::overflow(grid, 0, 1, 1, worksheet::MaxColumns).any());
}

// A cell holds 32,767 characters, counted as characters and not as bytes.
TEST(SheetLimits, CellsTooLong) {
    const std::string kana = cp932::fromUtf8("ア");    // two bytes
    const std::string halfKana = cp932::fromUtf8("ｱ"); // one byte
    struct Case {
        std::string text;
        bool tooLong;
    } cases[] = {
        {std::string(worksheet::MaxCellChars, 'a'), false},
        {std::string(worksheet::MaxCellChars + 1, 'a'), true},
        {repeat(kana, worksheet::MaxCellChars), false},
        {repeat(kana, worksheet::MaxCellChars + 1), true},
        {repeat(halfKana, worksheet::MaxCellChars + 1), true},
    };
    for (const Case& c : cases) {
        StringGrid grid = smallGrid();
        grid.setCell(1, 2, c.text);
        const worksheet::Overflow o = worksheet::overflow(grid, 0, 0, 1, 1);
        EXPECT_EQ(o.tooLong, c.tooLong ? 1u : 0u) << c.text.size();
        EXPECT_EQ(o.line, c.tooLong ? 2 : -1);
        EXPECT_EQ(o.value, c.tooLong ? 1 : -1);
        EXPECT_EQ(o.tooLongFirst, c.tooLong);
    }

    // Both kinds: counted once each, the first in reading order named; a long cell beyond
    // the sheet counts as beyond.
    StringGrid grid = smallGrid();
    const std::string tooLong(worksheet::MaxCellChars + 1, 'a');
    grid.setCell(1, 0, tooLong);
    grid.setCell(0, 1, tooLong);
    grid.setCell(0, 2, tooLong);
    worksheet::Overflow o = worksheet::overflow(grid, 0, 0, worksheet::MaxRows - 1, 1);
    EXPECT_EQ(o.outside, 2u);
    EXPECT_EQ(o.tooLong, 2u);
    EXPECT_EQ(o.line, 0);
    EXPECT_EQ(o.value, 1);
    EXPECT_TRUE(o.tooLongFirst);
    o = worksheet::overflow(grid, 0, 0, 1, worksheet::MaxColumns);
    EXPECT_EQ(o.outside, 3u);
    EXPECT_EQ(o.tooLong, 2u);
    EXPECT_EQ(o.line, 0);
    EXPECT_EQ(o.value, 1);
    EXPECT_FALSE(o.tooLongFirst);
}
