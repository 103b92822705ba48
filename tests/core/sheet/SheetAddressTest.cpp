/*
 * Checks how 1-based column numbers become letters, and how a start cell plus row and column spans
 * becomes an A1-style range.
 */
#include "core/sheet/SheetAddress.h"

#include <gtest/gtest.h>

TEST(SheetAddress, ColumnLettersBeyondZZ) {
    const std::pair<int, const char*> cases[] = {
        {1, "A"},    {26, "Z"},    {27, "AA"},   {52, "AZ"},     {53, "BA"},
        {702, "ZZ"}, {703, "AAA"}, {728, "AAZ"}, {16384, "XFD"}, // the last column of a sheet
    };
    for (const auto& [n, letters] : cases)
        EXPECT_EQ(ColumnLetters(n), letters) << n;
}

TEST(SheetAddress, RangesFromStartAndSpans) {
    // The spans count cells past the start: row 1 plus 9 gives row 10, and column 1 plus 7 gives
    // column 8, H.
    EXPECT_EQ(RangeAddress(1, 1, 9, 7), "A1:H10");
    EXPECT_EQ(RangeAddress(1, 1, 8, 7), "A1:H9");
    EXPECT_EQ(RangeAddress(1, 1, 0, 7), "A1:H1");
    EXPECT_EQ(RangeAddress(3, 27, 2, 25), "AA3:AZ5");
}
