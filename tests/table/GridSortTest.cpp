/*
 * Checks GridSort and SortState. gridOf builds a grid with one header row, the keys in column 0
 * and each key's first index in column 1, and column reads a column back below the header. The
 * sort cases check the order of the keys, that the header stays in place, and that each row moved
 * whole. SortState is stepped through its patterns in turn, and Sort1 is checked after each step.
 */
#include "table/GridSort.h"
#include "table/StringGrid.h"

#include "platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

using Column = std::vector<std::string>;

// A header row and one row per key; column 1 tells the rows apart.
StringGrid gridOf(const Column& keys) {
    // setCell and cell take the column first, then the row, so three keys make a grid two columns
    // wide and four rows tall.
    StringGrid grid(2, static_cast<int>(keys.size()) + 1);
    grid.setFixedCols(0);
    grid.setCell(0, 0, "header");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        grid.setCell(0, static_cast<int>(i) + 1, keys[i]);
        // The key's first index, as text, lets the test find a row's first key again after the
        // sort.
        grid.setCell(1, static_cast<int>(i) + 1, std::to_string(i));
    }
    return grid;
}

Column column(const StringGrid& grid, int col) {
    Column out;
    // Starts at row 1 to leave out the header; no keys give an empty column.
    for (int r = 1; r < grid.RowCount(); ++r)
        out.emplace_back(grid.cell(col, r));
    return out;
}

} // namespace

TEST(GridSort, SortsRowsByColumnIgnoringCase) {
    struct Case {
        Column keys;
        bool descending;
        Column sorted;
    } cases[] = {
        {{"cherry", "Banana", "apple"}, false, {"apple", "Banana", "cherry"}},
        {{"Banana", "apple", "cherry"}, true, {"cherry", "Banana", "apple"}},
        {{"b", "A", "a", "B"}, false, {"A", "a", "b", "B"}}, // equal keys keep their order
        {{"2020/10/01", "2019/12/31", "2020/01/02"},
         false,
         {"2019/12/31", "2020/01/02", "2020/10/01"}},    // dates in yyyy/mm/dd sort as dates
        {{"10", "9", "100"}, false, {"10", "100", "9"}}, // numbers by their characters
        {{"x", "", "\x80"}, false, {"", "x", "\x80"}},   // an invalid byte sorts too
        {{"only"}, true, {"only"}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        StringGrid grid = gridOf(c.keys);
        GridSort(grid, 0, c.descending);
        EXPECT_EQ(column(grid, 0), c.sorted);
        EXPECT_EQ(grid.cell(0, 0), "header");
        // Each row moved with all its columns.
        for (int r = 1; r < grid.RowCount(); ++r)
            EXPECT_EQ(grid.cell(0, r), c.keys[std::stoul(std::string(grid.cell(1, r)))]);
    }
}

TEST(GridSort, JapaneseTextSortsByCharacters) {
    StringGrid grid =
        gridOf({cp932::fromUtf8("ソフト"), cp932::fromUtf8("アプリ"), cp932::fromUtf8("カメラ")});
    // The keys are CP932 bytes, as cp932::fromUtf8 makes them.
    GridSort(grid, 0, false);
    EXPECT_EQ(column(grid, 0), (Column{cp932::fromUtf8("アプリ"), cp932::fromUtf8("カメラ"),
                                       cp932::fromUtf8("ソフト")}));
}

TEST(SortState, PatternsChooseTheDirection) {
    struct Step {
        SortPattern pattern;
        int field;
        bool descending;
        const char* after;
    } steps[] = {
        {SortPattern::Alternate, 1, false, "10000000"},
        {SortPattern::Alternate, 1, true, "00000000"},
        {SortPattern::Alternate, 3, false, "00100000"}, // each field alternates on its own
        {SortPattern::DescendingOnly, 1, true, "00100000"},
        {SortPattern::DescendingOnly, 1, true, "00100000"},
        {SortPattern::AscendingOnly, 2, false, "01100000"},
        {SortPattern::Alternate, 2, true, "00100000"}, // after ascending-only: descending
        {SortPattern::Alternate, 8, false, "00100001"},
    };
    // One state for all the steps, so each step sees the marks that the steps before it left.
    SortState state;
    for (const Step& s : steps) {
        state.pattern = s.pattern;
        EXPECT_EQ(state.take(s.field), s.descending) << s.after;
        // As expected here, Sort1 holds one character per field, field 1 first. A mark is '1'
        // after an ascending take and '0' after a descending one. Alternate returns descending
        // when the mark is '1', so field 2, set to '1' by AscendingOnly, then gives true.
        EXPECT_EQ(state.Sort1, s.after);
    }
}
