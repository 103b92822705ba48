#include "core/grid/GridSort.h"
#include "core/grid/StringGrid.h"

#include "core/text/Cp932.h"

#include <gtest/gtest.h>

namespace {

using Column = std::vector<std::string>;

// A header row and one row per key; column 1 tells the rows apart.
StringGrid gridOf(const Column& keys) {
    StringGrid grid(2, static_cast<int>(keys.size()) + 1);
    grid.setFixedCols(0);
    grid.setCell(0, 0, "header");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        grid.setCell(0, static_cast<int>(i) + 1, keys[i]);
        grid.setCell(1, static_cast<int>(i) + 1, std::to_string(i));
    }
    return grid;
}

Column column(const StringGrid& grid, int col) {
    Column out;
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
    SortState state;
    for (const Step& s : steps) {
        state.pattern = s.pattern;
        EXPECT_EQ(state.take(s.field), s.descending) << s.after;
        EXPECT_EQ(state.Sort1, s.after);
    }
}

// Only letter case is ignored: texts that differ in width (ｱ, ア) or kana (あ, ア) are not
// equal, so they come out in one order whichever came first; texts that differ in case only
// are equal and keep their order (the sort is stable).
TEST(GridSort, IgnoresLetterCaseOnly) {
    const auto sorted = [](Column keys) {
        StringGrid grid = gridOf(keys);
        GridSort(grid, 0, false);
        return column(grid, 0);
    };
    const std::vector<std::pair<const char*, const char*>> distinct = {
        {"ア", "ｱ"}, {"あ", "ア"}, {"Ａ", "A"}, {"ａｂ", "ab"}};
    for (const auto& [a, b] : distinct) {
        const std::string x = cp932::fromUtf8(a), y = cp932::fromUtf8(b);
        EXPECT_EQ(sorted({x, y}), sorted({y, x})) << a << " " << b;
    }
    EXPECT_EQ(sorted({"Abc", "aBC"}), (Column{"Abc", "aBC"}));
    EXPECT_EQ(sorted({"aBC", "Abc"}), (Column{"aBC", "Abc"}));
    const std::string wideUpper = cp932::fromUtf8("ＡＢ"), wideLower = cp932::fromUtf8("ａｂ");
    EXPECT_EQ(sorted({wideLower, wideUpper}), (Column{wideLower, wideUpper}));
}
