/*
 * Implements the grid's storage: resizing, fixed counts, the current cell, and moving, deleting
 * and reordering rows. Any change that can shrink the grid or move a fixed boundary ends in
 * keepCurrentInside, so the current cell is clamped again after it. rowHeights_ is kept in step
 * with rows_: every operation that adds, removes or reorders rows does the same to the heights.
 * New cells are allocated from arena_, and a copy rebuilds every row in its own arena.
 */
#include "core/grid/StringGrid.h"

#include <algorithm>
#include <utility>

// A negative count becomes 0. colCount_ must be set before setRowCount, because setRowCount sizes
// each new row by it.
StringGrid::StringGrid(int colCount, int rowCount) : colCount_(std::max(colCount, 0)) {
    colWidths_.assign(static_cast<std::size_t>(colCount_), defaultColWidth_);
    setRowCount(rowCount);
}

StringGrid::StringGrid(const StringGrid& other)
    : colCount_(other.colCount_), fixedCols_(other.fixedCols_), fixedRows_(other.fixedRows_),
      row_(other.row_), col_(other.col_), colWidths_(other.colWidths_),
      rowHeights_(other.rowHeights_), defaultColWidth_(other.defaultColWidth_),
      defaultRowHeight_(other.defaultRowHeight_), gridLineWidth_(other.gridLineWidth_) {
    rows_.reserve(other.rows_.size());
    for (const RowData& row : other.rows_)
        rows_.push_back(
            RowData{Cells(row.cells.begin(), row.cells.end(), arena_.get()), row.tag, row.flags});
}

StringGrid& StringGrid::operator=(const StringGrid& other) {
    // Builds a complete copy first and then move-assigns it, so *this takes the copy's rows and
    // its arena together.
    if (this != &other) *this = StringGrid(other);
    return *this;
}

void StringGrid::setColCount(int count) {
    colCount_ = std::max(count, 0);
    for (RowData& row : rows_)
        row.cells.resize(static_cast<std::size_t>(colCount_));
    colWidths_.resize(static_cast<std::size_t>(colCount_), defaultColWidth_);
    fixedCols_ = std::min(fixedCols_, colCount_);
    keepCurrentInside();
}

void StringGrid::setRowCount(int count) {
    const auto rows = static_cast<std::size_t>(std::max(count, 0));
    if (rows < rows_.size()) rows_.resize(rows);
    // Grown as a vector grows, so that adding rows one by one stays linear.
    if (rows > rows_.capacity()) rows_.reserve(std::max(rows, rows_.capacity() * 2));
    // Each new row gets colCount_ empty cells allocated from the arena.
    while (rows_.size() < rows)
        rows_.push_back(RowData{Cells(static_cast<std::size_t>(colCount_), arena_.get())});
    rowHeights_.resize(rows, defaultRowHeight_);
    // Fixed rows may not outnumber the rows left after shrinking.
    fixedRows_ = std::min(fixedRows_, RowCount());
    keepCurrentInside();
}

void StringGrid::setFixedCols(int count) {
    fixedCols_ = std::clamp(count, 0, colCount_);
    keepCurrentInside();
}

void StringGrid::setFixedRows(int count) {
    fixedRows_ = std::clamp(count, 0, RowCount());
    keepCurrentInside();
}

void StringGrid::setRow(int row) {
    row_ = row;
    keepCurrentInside();
}

void StringGrid::setCol(int col) {
    col_ = col;
    keepCurrentInside();
}

void StringGrid::keepCurrentInside() {
    const auto inside = [](int value, int fixed, int count) {
        // Worked example with 1 fixed row and 5 rows: a value of 0 becomes 1 and a value of 9
        // becomes 4. When every row is fixed (fixed >= count), the value is count-1, or 0 for an
        // empty grid.
        return fixed < count ? std::clamp(value, fixed, count - 1) : std::max(count - 1, 0);
    };
    row_ = inside(row_, fixedRows_, RowCount());
    col_ = inside(col_, fixedCols_, colCount_);
}

void StringGrid::swapRows(int a, int b) {
    // Neither index is checked, so both must name existing rows.
    std::swap(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]);
    std::swap(rowHeights_[static_cast<std::size_t>(a)], rowHeights_[static_cast<std::size_t>(b)]);
}

// `order` must hold every non-fixed row exactly once. For example, with 1 fixed row, {3,1,2} puts
// old rows 3, 1 and 2 into places 1 to 3. Rows are first moved out into `sorted`, so each old row
// is read before its place is overwritten.
void StringGrid::reorderRows(const std::vector<int>& order) {
    std::vector<RowData> sorted;
    std::vector<int> heights;
    sorted.reserve(order.size());
    heights.reserve(order.size());
    for (int old : order) {
        sorted.push_back(std::move(rows_[static_cast<std::size_t>(old)]));
        heights.push_back(rowHeights_[static_cast<std::size_t>(old)]);
    }
    // At this point the non-fixed range holds only moved-from rows, and they are replaced in order
    // starting at fixedRows_.
    std::move(sorted.begin(), sorted.end(), rows_.begin() + fixedRows_);
    std::copy(heights.begin(), heights.end(), rowHeights_.begin() + fixedRows_);
}

void StringGrid::appendRow() {
    setRowCount(RowCount() + 1);
}

void StringGrid::deleteRow(int row) {
    // `row` must exist, and a fixed row may be deleted too; the fixed count is then clamped.
    rows_.erase(rows_.begin() + row);
    rowHeights_.erase(rowHeights_.begin() + row);
    fixedRows_ = std::min(fixedRows_, RowCount());
    keepCurrentInside();
}

void StringGrid::deleteColumnOfData(int col) {
    for (int r = fixedRows_; r < RowCount(); ++r) {
        Cells& row = rows_[static_cast<std::size_t>(r)].cells;
        // For example, cells {a,b,c,d} with col 1 become {a,c,d,(moved-from)}, and setColCount
        // then cuts the last cell. Fixed rows only lose their last cell.
        std::move(row.begin() + col + 1, row.end(), row.begin() + col);
    }
    setColCount(colCount_ - 1);
}

bool StringGrid::MoveUp() {
    // The row_ == 0 check matters when there are no fixed rows.
    if (row_ <= fixedRows_ || row_ == 0) return false;
    swapRows(row_, row_ - 1);
    --row_;
    return true;
}

bool StringGrid::MoveDown() {
    if (row_ + 1 >= RowCount()) return false;
    swapRows(row_, row_ + 1);
    ++row_;
    return true;
}

void StringGrid::setDefaultColWidth(int width) {
    defaultColWidth_ = width;
    // Any width that was set for a single column is overwritten.
    std::fill(colWidths_.begin(), colWidths_.end(), width);
}

void StringGrid::setDefaultRowHeight(int height) {
    defaultRowHeight_ = height;
    std::fill(rowHeights_.begin(), rowHeights_.end(), height);
}
