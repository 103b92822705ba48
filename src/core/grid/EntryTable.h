#pragma once

#include "core/entries/EntryLines.h"

#include <string>
#include <string_view>
#include <vector>

class StringGrid;

// The table editor's entries: one grid row per entry line, one column per field, and the way
// back to entry lines. Each row's tag is the number of its entry line (-1 for a row added in
// the table) and its flags say which cells the user edited (bit n for column n), so that a
// row nobody touched goes back as the very line it came from, byte for byte.

// The entry lines as the grid's CSV form, eight values per line, each kept exactly (quoted
// where it must be), as the grid reads it at opening.
std::string entryExchangeText(const EntryLines& entryList);

// Numbers the entry rows after they were read: row r came from entry line r - 1.
void tagEntryRows(StringGrid& grid);

inline constexpr unsigned kAllCells = 0xFFu;

// What stops a write-back, and where.
struct WriteBackProblem {
    enum Kind { None, EmptyTitle, DuplicateTitle, Comma } kind = None;
    int col = 0, row = 0;
    std::string title; // the duplicate title
};

// The checks of the write-back, on what the user typed or added (a value that came from the
// data file stays as it is): a title left empty (spaces only count as empty), a title equal
// to another one when letter case is ignored (the lower row of the two is named), a comma in
// a cell (column by column, from the top).
WriteBackProblem checkWriteBack(const StringGrid& grid);

// The entry rows as entry lines in the table's order: an untouched row gives its line back
// unchanged; an edited or new row gives its eight cells joined by commas, as they stand. An
// edited row keeps its line's extras, without the exact values of the cells typed over.
EntryLines entryLinesOf(const StringGrid& grid, const EntryLines& entryList);
