/*
 * Builds spreadsheet addresses from numbers counted from 1.
 */
#include "core/sheet/SheetAddress.h"

#include <algorithm>

// Bijective base 26: 28 gives 'B', then n=1 gives 'A', reversed to "AB". A column below 1 gives
// "".
std::string ColumnLetters(int column) {
    std::string letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters += static_cast<char>('A' + (n - 1) % 26);
    std::reverse(letters.begin(), letters.end());
    return letters;
}

std::string RangeAddress(int row, int column, int rowSpan, int columnSpan) {
    return ColumnLetters(column) + std::to_string(row) + ":" + ColumnLetters(column + columnSpan) +
           std::to_string(row + rowSpan);
}
