#pragma once

#include <string>

class StringGrid;

// Sorts the non-fixed rows by the text of column `col`: ascending by the collation of the
// user's locale with letter case ignored (an ICU collator; each row's key is computed once),
// the whole order reversed when `descending`. Each row moves with all its columns; rows with
// equal keys keep their order (reversed with the rest when descending).
void GridSort(StringGrid& grid, int col, bool descending);

// How the sort commands choose their direction.
enum class SortPattern { Alternate, AscendingOnly, DescendingOnly };

// The sort state of the table editor: per field 1 to 8, "0" when the next sort by it runs
// ascending, "1" descending.
struct SortState {
    std::string Sort1 = "00000000";
    SortPattern pattern = SortPattern::Alternate;

    // The direction of a sort by `field` (1 to 8) now, true for descending, as the pattern
    // and the state give it; the state then flips to the other direction.
    bool take(int field);
};
