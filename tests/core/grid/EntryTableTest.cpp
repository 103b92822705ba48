#include "core/grid/EntryTable.h"

#include "GridTexts.h"

#include "core/entries/EntryData.h"
#include "core/grid/CommaText.h"
#include "core/grid/GridSort.h"
#include "core/grid/StringGrid.h"
#include "core/text/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace std::string_literals;
using Lines = std::vector<std::string>;

namespace {

// Entry lines that the grid's CSV form does not carry as they stand.
const Lines kOddLines = {
    "\"quoted title,login,pw,,,,,",             // a field that begins with a double quote
    " spaced ,login, pw ends with space ,,,,,", // leading and trailing spaces
    ",no title,,,,,,",                          // an empty title, not in the first line
    "\x80\xFF,\x83,\x83\x5C,,,,,",              // invalid CP932 bytes, a lone lead byte
    "short,line",                               // fewer than seven commas
    "t,l,p,w,m,g,r,u,x,,y",                     // more than seven commas
    "lone\rcr,lone\nlf,tab\there,nul\0in,,,,"s,
    "", // an empty line
    "plain,alice,secret,https://x.example,a@x.example,Genre,2020/01/01,2020/01/02",
};

// The table as the editor opens it: the exchange text read by the grid's CSV reader.
StringGrid openTable(const Lines& entries) {
    StringGrid grid(FieldCount, static_cast<int>(entries.size()) + 1);
    grid.setFixedCols(0);
    pourCommaText(grid, entryExchangeText(entries), false);
    tagEntryRows(grid);
    return grid;
}

void edit(StringGrid& grid, int col, int row, std::string text) {
    grid.setCell(col, row, std::move(text));
    grid.rowData(row).flags |= 1u << col;
}

} // namespace

TEST(EntryTable, UntouchedEntriesGoBackByteForByte) {
    StringGrid grid = openTable(kOddLines);
    for (std::size_t i = 0; i < kOddLines.size(); ++i) {
        const Entry fields = SplitEntry(kOddLines[i]);
        EXPECT_EQ(rowTexts(grid, static_cast<int>(i) + 1), Lines(fields.begin(), fields.end()))
            << kOddLines[i];
    }
    EXPECT_EQ(checkWriteBack(grid).kind, WriteBackProblem::None);
    EXPECT_EQ(entryLinesOf(grid, kOddLines), kOddLines);

    // Sorted, the same lines come back in the new order.
    GridSort(grid, FieldTitle, true);
    Lines lines = entryLinesOf(grid, kOddLines).toVector();
    EXPECT_EQ(lines.front(), "\x80\xFF,\x83,\x83\x5C,,,,,");
    std::sort(lines.begin(), lines.end());
    Lines expected = kOddLines;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

TEST(EntryTable, EditedAndNewRowsAreJoinedFromTheirCells) {
    StringGrid grid = openTable(kOddLines);
    edit(grid, FieldLogin, 5, "bob"); // "short,line": now eight fields
    edit(grid, FieldPassword, 2, " kept as typed ");
    grid.appendRow();
    grid.setCell(FieldTitle, 10, "new");
    grid.setCell(FieldRegistered, 10, "2026/12/12");
    const Lines lines = entryLinesOf(grid, kOddLines).toVector();
    ASSERT_EQ(lines.size(), kOddLines.size() + 1);
    EXPECT_EQ(lines[4], "short,bob,,,,,,line");
    EXPECT_EQ(lines[1], " spaced ,login, kept as typed ,,,,,");
    EXPECT_EQ(lines[9], "new,,,,,,2026/12/12,");
    EXPECT_EQ(lines[0], kOddLines[0]);
}

// A sealed vault's extras stay with their entry through the table: sorted, edited (the exact
// value of a cell typed over goes, the others stay), deleted; a new row has none.
TEST(EntryTable, ExtrasFollowTheirEntryThroughTheTable) {
    EntryLines entries{"b,,,,,,,", "a,,p,,,,,", "c,,,,,,,"};
    EntryExtras extras;
    extras.note = "note of a";
    extras.exact[FieldTitle] = "a,";
    extras.exact[FieldPassword] = "p🔑";
    entries.setExtras(1, shareExtras(extras));
    entries.setExtras(2, shareExtras([] {
                          EntryExtras c;
                          c.note = "note of c";
                          return c;
                      }()));
    StringGrid grid = openTable(entries.toVector());
    GridSort(grid, FieldTitle, false); // a, b, c
    edit(grid, FieldPassword, 1, "typed");
    grid.deleteRow(3);
    grid.appendRow();
    grid.setCell(FieldTitle, 3, "new");

    const EntryLines back = entryLinesOf(grid, entries);
    ASSERT_EQ(back.toVector(), (Lines{"a,,typed,,,,,", "b,,,,,,,", "new,,,,,,,"}));
    ASSERT_NE(back.extrasOf(0), nullptr);
    EXPECT_EQ(back.extrasOf(0)->note, "note of a");
    EXPECT_EQ(back.extrasOf(0)->exact[FieldTitle], "a,");
    EXPECT_FALSE(back.extrasOf(0)->exact[FieldPassword]);
    EXPECT_EQ(back.extrasOf(1), nullptr);
    EXPECT_EQ(back.extrasOf(2), nullptr);
}

TEST(EntryTable, WriteBackChecksWhatWasTyped) {
    const Lines entries = {"Bank,,,,,,,", "Mail,,,,,,,", ",,,,,,,", "dup,,,,,,,", "DUP,,,,,,,"};
    struct Case {
        const char* what;
        std::function<void(StringGrid&)> change;
        WriteBackProblem::Kind kind;
        int col, row;
    } cases[] = {
        // Titles already in the data (empty, duplicates) are left to the user.
        {"nothing typed", [](StringGrid&) {}, WriteBackProblem::None, 0, 0},
        {"a title emptied", [](StringGrid& g) { edit(g, 0, 2, "  "); },
         WriteBackProblem::EmptyTitle, 0, 2},
        {"a title made a duplicate", [](StringGrid& g) { edit(g, 0, 2, "bank"); },
         WriteBackProblem::DuplicateTitle, 0, 2},
        {"the upper of two made a duplicate", [](StringGrid& g) { edit(g, 0, 1, "mail"); },
         WriteBackProblem::DuplicateTitle, 0, 2},
        {"a new row without title", [](StringGrid& g) { g.appendRow(); },
         WriteBackProblem::EmptyTitle, 0, 6},
        // Titles are looked at row by row from the top: the first problem stops it.
        {"a duplicate above an empty title",
         [](StringGrid& g) {
             edit(g, 0, 2, "BANK");
             edit(g, 0, 4, "");
         },
         WriteBackProblem::DuplicateTitle, 0, 2},
        {"an empty title above a duplicate",
         [](StringGrid& g) {
             edit(g, 0, 2, "");
             edit(g, 0, 4, "bank");
         },
         WriteBackProblem::EmptyTitle, 0, 2},
        {"a pasted comma", [](StringGrid& g) { edit(g, 4, 3, "a,b"); }, WriteBackProblem::Comma, 4,
         3},
        {"commas column by column",
         [](StringGrid& g) {
             edit(g, 6, 1, ",");
             edit(g, 2, 5, ",");
         },
         WriteBackProblem::Comma, 2, 5},
    };
    for (const Case& c : cases) {
        StringGrid grid = openTable(entries);
        c.change(grid);
        const WriteBackProblem problem = checkWriteBack(grid);
        EXPECT_EQ(problem.kind, c.kind) << c.what;
        if (c.kind == WriteBackProblem::None) continue;
        EXPECT_EQ(problem.col, c.col) << c.what;
        EXPECT_EQ(problem.row, c.row) << c.what;
    }
    StringGrid grid = openTable(entries);
    edit(grid, 0, 1, "MAIL");
    EXPECT_EQ(checkWriteBack(grid).title, "Mail"); // the lower row is named
}
