#pragma once

#include <string>

// Spreadsheet column letters from 1: A to Z, AA to ZZ, then AAA and on (every positive
// number has its letters).
std::string ColumnLetters(int column);

// "A1:H10": the first cell (row, column) and the last (row + rowSpan, column + columnSpan).
std::string RangeAddress(int row, int column, int rowSpan, int columnSpan);
