#pragma once

#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

// The cells of a string grid and the grid's sizes, without widgets: text cells addressed by
// column and row (both from 0), fixed header rows and columns, the current row and column,
// column widths, row heights and the width of the grid lines. Rows are stored as whole rows,
// so that moving and sorting rows moves no text. Each row carries a tag and a set of flags
// of its user's (where it came from, which cells were edited) that move with it.
//
// The texts live in one arena of the grid, given back all at once when the grid goes: a
// table of a hundred thousand rows is filled and dropped without a million single
// allocations. Text replaced while the grid lives stays in the arena until then.
class StringGrid {
public:
    using Cells = std::pmr::vector<std::pmr::string>;
    struct RowData {
        Cells cells;
        long long tag = -1;
        unsigned flags = 0;
    };

    StringGrid(int colCount = 5, int rowCount = 5);
    // A copy has its own arena.
    StringGrid(const StringGrid& other);
    StringGrid& operator=(const StringGrid& other);
    StringGrid(StringGrid&&) noexcept = default;
    ~StringGrid() { rows_.clear(); } // the rows go before their arena
    StringGrid& operator=(StringGrid&&) noexcept = default;

    int ColCount() const { return colCount_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // New cells are empty; cells cut off are dropped. New columns and rows take the default
    // width and height.
    void setColCount(int count);
    void setRowCount(int count);

    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    void setFixedCols(int count);
    void setFixedRows(int count);

    // The current cell. Kept inside the grid (and out of fixed rows while there are others).
    int Row() const { return row_; }
    int Col() const { return col_; }
    void setRow(int row);
    void setCol(int col);

    std::string_view cell(int col, int row) const { return rows_[row].cells[col]; }
    void setCell(int col, int row, std::string_view text) { rows_[row].cells[col].assign(text); }
    const Cells& rowCells(int row) const { return rows_[row].cells; }
    Cells& rowCells(int row) { return rows_[row].cells; }
    RowData& rowData(int row) { return rows_[row]; }
    const RowData& rowData(int row) const { return rows_[row]; }
    // Puts the non-fixed rows into the order `order` gives (old row numbers, each once).
    void reorderRows(const std::vector<int>& order);

    // Swaps two whole rows, fixed columns included.
    void swapRows(int a, int b);
    // Appends an empty row at the bottom.
    void appendRow();
    // Removes a row; the rows below move up. The current row stays inside the grid.
    void deleteRow(int row);
    // Removes column `col` from the non-fixed rows (the cells right of it move one column to
    // the left) and the grid loses its last column; fixed rows are not shifted.
    void deleteColumnOfData(int col);

    // Current row one up (false at the first non-fixed row) or down (false at the last row):
    // the row swaps places with its neighbour and the current row follows it.
    bool MoveUp();
    bool MoveDown();

    int ColWidth(int col) const { return colWidths_[col]; }
    void setColWidth(int col, int width) { colWidths_[col] = width; }
    int RowHeight(int row) const { return rowHeights_[row]; }
    void setRowHeight(int row, int height) { rowHeights_[row] = height; }
    int DefaultColWidth() const { return defaultColWidth_; }
    int DefaultRowHeight() const { return defaultRowHeight_; }
    // Setting a default size gives every column (row) that size.
    void setDefaultColWidth(int width);
    void setDefaultRowHeight(int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void setGridLineWidth(int width) { gridLineWidth_ = width; }

private:
    void keepCurrentInside();

    int colCount_;
    int fixedCols_ = 1, fixedRows_ = 1;
    int row_ = 1, col_ = 1;
    std::vector<RowData> rows_;
    // After the rows: a move gives the old rows back to the old arena before it goes.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_ =
        std::make_unique<std::pmr::monotonic_buffer_resource>();
    std::vector<int> colWidths_, rowHeights_;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24, gridLineWidth_ = 1;
};
