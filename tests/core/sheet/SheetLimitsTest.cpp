#include "core/sheet/SheetLimits.h"

#include "core/sheet/Workbook.h"

#include <gtest/gtest.h>

namespace {

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A table of `rows` rows (a header row and more) by 2 columns, every cell "x", from the
// sheet's (row, column).
worksheet::Workbook smallBook(int row, int column, int rows = 3) {
    worksheet::Workbook book;
    book.row = row;
    book.column = column;
    book.cells.assign(static_cast<std::size_t>(rows), {"x", "x"});
    return book;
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
    struct Case {
        int rows, row, column;
        std::size_t outside;
        int line, value;
    } cases[] = {
        {3, 1, 1, 0, -1, -1},
        {3, worksheet::MaxRows - 2, 1, 0, -1, -1},               // the last line on the last row
        {3, worksheet::MaxRows - 1, 1, 2, 2, 0},                 // the last line one row too far
        {2, worksheet::MaxRows - 1, 1, 0, -1, -1},               // without the header it fits
        {3, 1, worksheet::MaxColumns, 3, 0, 1},                  // the second column beyond XFD
        {3, worksheet::MaxRows, worksheet::MaxColumns, 5, 0, 1}, // both
        {3, worksheet::MaxRows + 1, 1, 6, 0, 0},                 // nothing at all on the sheet
        {3, 1, 65535, 6, 0, 0},
        {3, 0, 1, 6, 0, 0}, // there is no row 0, nor column 0
        {3, 1, 0, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows at " << c.row << "," << c.column);
        const worksheet::Overflow o = worksheet::overflow(smallBook(c.row, c.column, c.rows));
        EXPECT_EQ(o.outside, c.outside);
        EXPECT_EQ(o.tooLong, 0u);
        EXPECT_EQ(o.any(), c.outside > 0);
        EXPECT_EQ(o.line, c.line);
        EXPECT_EQ(o.value, c.value);
    }
    // One column fits on XFD.
    worksheet::Workbook narrow = smallBook(1, worksheet::MaxColumns);
    for (std::vector<std::string>& row : narrow.cells)
        row.pop_back();
    EXPECT_FALSE(worksheet::overflow(narrow).any());
}

// A cell holds 32,767 characters, counted as UTF-16 code units and not as bytes.
TEST(SheetLimits, CellsTooLong) {
    struct Case {
        std::string text;
        bool tooLong;
    } cases[] = {
        {std::string(worksheet::MaxCellChars, 'a'), false},
        {std::string(worksheet::MaxCellChars + 1, 'a'), true},
        {repeat("ア", worksheet::MaxCellChars), false}, // three bytes each
        {repeat("ア", worksheet::MaxCellChars + 1), true},
        {repeat("ｱ", worksheet::MaxCellChars + 1), true},
        {repeat("\U0001F600", worksheet::MaxCellChars / 2), false}, // two units each
        {repeat("\U0001F600", worksheet::MaxCellChars / 2) + "a", false},
        {repeat("\U0001F600", worksheet::MaxCellChars / 2 + 1), true},
    };
    for (const Case& c : cases) {
        worksheet::Workbook book = smallBook(1, 1);
        book.cells[2][1] = c.text;
        const worksheet::Overflow o = worksheet::overflow(book);
        EXPECT_EQ(o.tooLong, c.tooLong ? 1u : 0u) << c.text.size();
        EXPECT_EQ(o.line, c.tooLong ? 2 : -1);
        EXPECT_EQ(o.value, c.tooLong ? 1 : -1);
        EXPECT_EQ(o.tooLongFirst, c.tooLong);
    }

    // Both kinds: counted once each, the first in reading order named; a long cell beyond
    // the sheet counts as beyond.
    const std::string tooLong(worksheet::MaxCellChars + 1, 'a');
    worksheet::Workbook book = smallBook(worksheet::MaxRows - 1, 1);
    book.cells[0][1] = tooLong;
    book.cells[1][0] = tooLong;
    book.cells[2][0] = tooLong;
    worksheet::Overflow o = worksheet::overflow(book);
    EXPECT_EQ(o.outside, 2u);
    EXPECT_EQ(o.tooLong, 2u);
    EXPECT_EQ(o.line, 0);
    EXPECT_EQ(o.value, 1);
    EXPECT_TRUE(o.tooLongFirst);
    book.row = 1;
    book.column = worksheet::MaxColumns;
    o = worksheet::overflow(book);
    EXPECT_EQ(o.outside, 3u);
    EXPECT_EQ(o.tooLong, 2u);
    EXPECT_EQ(o.line, 0);
    EXPECT_EQ(o.value, 1);
    EXPECT_FALSE(o.tooLongFirst);
}

// What the writer refuses before it makes anything: cells the sheet cannot hold (the refusal
// carries what overflow says of them), or a name the sheet does not take.
TEST(SheetLimits, CheckFitsRefusesWhatASheetCannotHold) {
    struct Case {
        const char* what;
        int row;
        std::string sheetName, longCell;
        bool refused;
        std::size_t cells; // that do not fit
    } cases[] = {
        {"fits", 1, "Password Lists", "", false, 0},
        {"Japanese name", 1, "パスワード一覧", "", false, 0},
        {"31 characters", 1, repeat("ア", 31), "", false, 0},
        {"32 characters", 1, repeat("ア", 32), "", true, 0},
        {"a slash", 1, "a/b", "", true, 0},
        {"empty name", 1, "", "", true, 0},
        {"apostrophe first", 1, "'a", "", true, 0},
        {"not UTF-8", 1, "\xFF", "", true, 0},
        {"beyond the last row", worksheet::MaxRows, "Sheet1", "", true, 4},
        {"a long cell", 1, "Sheet1", std::string(worksheet::MaxCellChars + 1, 'a'), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        worksheet::Workbook book = smallBook(c.row, 1);
        book.sheetName = c.sheetName;
        if (!c.longCell.empty()) book.cells[1][0] = c.longCell;
        if (!c.refused) {
            EXPECT_NO_THROW(worksheet::checkFits(book));
            continue;
        }
        try {
            worksheet::checkFits(book);
            ADD_FAILURE() << "not refused";
        } catch (const worksheet::Refused& e) {
            EXPECT_EQ(e.overflow().outside + e.overflow().tooLong, c.cells);
            EXPECT_EQ(e.overflow().line, c.cells > 0 ? 1 : -1);
        }
    }
}
