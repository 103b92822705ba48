#pragma once

#include "core/grid/StringGrid.h"

#include <string>
#include <vector>

// The texts of a grid row, as standard strings to compare.
inline std::vector<std::string> rowTexts(const StringGrid& grid, int row) {
    return {grid.rowCells(row).begin(), grid.rowCells(row).end()};
}
