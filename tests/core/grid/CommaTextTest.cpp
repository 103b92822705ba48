#include "core/grid/CommaText.h"
#include "core/grid/StringGrid.h"

#include <gtest/gtest.h>

using namespace std::string_literals;
using Values = std::vector<std::string>;

namespace {

Values valuesOf(std::string_view text) {
    Values out;
    CommaFieldList list;
    list.SetCommaTextEx(text);
    for (const CommaField& f : list)
        out.push_back(f.value);
    return out;
}

// A grid with one fixed row, no fixed column and `cols` columns, filled row by row.
StringGrid gridOf(int cols, const std::vector<Values>& rows) {
    StringGrid grid(cols, static_cast<int>(rows.size()) + 1);
    grid.setFixedCols(0);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.setCell(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
    return grid;
}

std::vector<Values> cellsOf(const StringGrid& grid) {
    std::vector<Values> out;
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
        out.emplace_back(grid.rowCells(r).begin(), grid.rowCells(r).end());
    return out;
}

} // namespace

TEST(CommaText, SplitsValuesByTheGridsRules) {
    struct Case {
        std::string text;
        Values values;
    } cases[] = {
        {"", {}},
        {"a,,c\r\n", {"a", "", "c"}},
        {"a,b,\r\n", {"a", "b", ""}},                   // a trailing comma keeps its value
        {"a,b,\r\n\r\n\r\nc\r\n", {"a", "b", "", "c"}}, // and empty lines give nothing
        {"a\r\n\r\nb\r\n", {"a", "b"}},
        {"\"x,\"\"y\"\"\",z\r\n", {"x,\"y\"", "z"}}, // quoted comma, doubled quote
        {"  a  b  ,c\r\n", {"a  b  ", "c"}},         // spaces belong to the value
        {"a\tb\r\n", {"a", "b"}},                    // a tab ends a plain value
        {"\"open", {"open"}},                        // no closing quote: the rest
        {"\"a\r\nb\tc\"\r\n", {"a\r\nb\tc"}},        // quoted: control characters kept
        {"a\rb\nc", {"a", "b", "c"}},                // every kind of line end
        // A line that starts with a comma keeps its empty first value.
        {"a,b\r\n,d\r\n", {"a", "b", "", "d"}},
        {",,\r\n", {"", "", ""}},
        {"a,\r\n,b\r\n", {"a", "", "", "b"}},
        // Trail bytes that look like delimiters or letters are part of their character.
        {"\x83\x5C,\x83\x41\r\n", {"\x83\x5C", "\x83\x41"}},
        {"a\0b,c"s, {"a", "b", "c"}}, // NUL is a control character
    };
    for (const Case& c : cases)
        EXPECT_EQ(valuesOf(c.text), c.values) << c.text;
}

TEST(CommaText, PoursValuesIntoRows) {
    // Two lines of eight values, one fixed row: rows 1 and 2.
    StringGrid grid(8, 1);
    grid.setFixedCols(0);
    pourCommaText(grid, "a,b,c,d,e,f,g,h\r\n1,2,3,4,5,6,7,8\r\n", true);
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.cell(0, 1), "a");
    EXPECT_EQ(grid.cell(7, 2), "8");

    // Values are poured n at a time whatever the lines; an incomplete last row is not counted.
    StringGrid three(3, 1);
    three.setFixedCols(0);
    pourCommaText(three, "a,b\r\nc,d\r\ne\r\n", true);
    EXPECT_EQ(cellsOf(three), (std::vector<Values>{{"a", "b", "c"}}));

    // Without extending, the row count stays; cells no value reaches keep their text.
    StringGrid fixed = gridOf(2, {{"x", "y"}, {"z", "w"}});
    pourCommaText(fixed, "  1 ,\" 2 \"\r\n3", false);
    EXPECT_EQ(cellsOf(fixed), (std::vector<Values>{{"1", " 2 "}, {"3", "w"}}));
}

TEST(CommaText, WritesQuotingWhatNeedsIt) {
    const StringGrid grid =
        gridOf(3, {{"a,b", "say \"hi\"", ""}, {"  inner  space  ", "", "\x83\x5C"}, {"", "", ""}});
    // Spaces at either end are kept, in quotes, so that the reader does not trim them.
    EXPECT_EQ(commaText(grid), "\"a,b\",\"say \"\"hi\"\"\",\r\n"
                               "\"  inner  space  \",,\x83\x5C\r\n"
                               ",,\r\n");
    StringGrid none(8, 1);
    EXPECT_EQ(commaText(none), "");
}

// Whatever a cell holds, written without trimming and read back it is the same cell.
TEST(CommaText, KeptCellsReadBackUnchanged) {
    const std::vector<Values> rows = {
        {"", "lead", "\"quoted\""},
        {" spaced ", "tab\there", "cr\rlf\n"},
        {"", "", ""},
        {"\x83\x41\x83\x5C", "nul\0inside"s, "end,"},
    };
    StringGrid written = gridOf(3, rows);
    StringGrid read(3, 1);
    read.setFixedCols(0);
    pourCommaText(read, commaText(written), true);
    EXPECT_EQ(cellsOf(read), rows);
}

// A copy of a cell is that cell's text: a password " x " is copied with its spaces.
TEST(CommaText, ClipboardTextIsTabSeparated) {
    StringGrid grid = gridOf(2, {{"a", "b"}, {"c", ""}});
    StringGrid spaced = gridOf(2, {{" x ", "pw0 "}});
    bool stopped = true;
    EXPECT_EQ(clipboardText(spaced, false, 0, stopped), " x \tpw0 \t\r\n");
    EXPECT_EQ(rangeText(spaced, 1, 1, 1, 1), "pw0 \t\r\n");
    grid.setCell(0, 0, "H1");
    grid.setCell(1, 0, "H2");
    EXPECT_EQ(clipboardText(grid, false, 0, stopped), "a\tb\t\r\nc\t\t\r\n");
    EXPECT_FALSE(stopped);
    EXPECT_EQ(clipboardText(grid, true, 1, stopped), "H2\t\r\nb\t\r\n\t\r\n");
    EXPECT_EQ(rangeText(grid, 1, 2, 1, 1), "b\t\r\n\t\r\n"); // a part of the cells
    // The limit stops before the cell that would pass it; what was gathered stays.
    EXPECT_EQ(clipboardText(grid, false, 0, stopped, 5), "a\tb\t\r\n");
    EXPECT_TRUE(stopped);
}
