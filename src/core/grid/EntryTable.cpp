#include "core/grid/EntryTable.h"

#include "core/entries/EntryData.h"
#include "core/grid/CommaText.h"
#include "core/grid/StringGrid.h"
#include "core/text/Cp932.h"

#include <unordered_map>

std::string entryExchangeText(const EntryLines& entryList) {
    std::string out;
    std::size_t size = 0;
    for (std::string_view line : entryList)
        size += line.size() + 2;
    out.reserve(size + size / 8); // room for some quotes
    for (std::string_view line : entryList) {
        const EntryFields fields = splitEntryView(line);
        for (int f = 0; f < FieldCount; ++f) {
            if (f > 0) out += ',';
            appendCommaValue(out, fields[static_cast<std::size_t>(f)]);
        }
        out += "\r\n";
    }
    return out;
}

void tagEntryRows(StringGrid& grid) {
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        grid.rowData(r).tag = r - grid.FixedRows();
        grid.rowData(r).flags = 0;
    }
}

namespace {

// The cells of a row that the user typed into: all of them in a new row.
unsigned editedCells(const StringGrid::RowData& row) {
    return row.tag < 0 ? kAllCells : row.flags;
}

bool edited(const StringGrid::RowData& row, int col) {
    return (editedCells(row) >> col) & 1u;
}

} // namespace

WriteBackProblem checkWriteBack(const StringGrid& grid) {
    const int first = grid.FixedRows();
    // Only a typed title can make a duplicate worth reporting: the titles compared are those
    // that fold like one of them (folded title -> first row holding it, -1 before).
    std::unordered_map<std::string, int> typedTitles;
    std::string key;
    for (int r = first; r < grid.RowCount(); ++r) {
        const StringGrid::RowData& row = grid.rowData(r);
        if (!edited(row, FieldTitle) || trimControls(row.cells[FieldTitle]).empty()) continue;
        cp932::foldKey(row.cells[FieldTitle], key);
        typedTitles.emplace(key, -1);
    }
    // Row by row from the top: the first empty or repeated title stops the write-back.
    for (int r = first; r < grid.RowCount(); ++r) {
        const StringGrid::RowData& row = grid.rowData(r);
        if (edited(row, FieldTitle) && trimControls(row.cells[FieldTitle]).empty())
            return {WriteBackProblem::EmptyTitle, 0, r, {}};
        if (typedTitles.empty()) continue;
        cp932::foldKey(row.cells[FieldTitle], key);
        const auto at = typedTitles.find(key);
        if (at == typedTitles.end()) continue;
        if (at->second < 0)
            at->second = r;
        else if (edited(row, FieldTitle) || edited(grid.rowData(at->second), FieldTitle))
            return {WriteBackProblem::DuplicateTitle, 0, r, std::string(row.cells[FieldTitle])};
    }
    for (int c = 0; c < grid.ColCount(); ++c)
        for (int r = first; r < grid.RowCount(); ++r)
            if (edited(grid.rowData(r), c) && grid.cell(c, r).find(',') != std::string::npos)
                return {WriteBackProblem::Comma, c, r, {}};
    return {};
}

EntryLines entryLinesOf(const StringGrid& grid, const EntryLines& entryList) {
    EntryLines lines = entryList.emptySharing();
    lines.reserve(static_cast<std::size_t>(grid.RowCount() - grid.FixedRows()));
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        const StringGrid::RowData& row = grid.rowData(r);
        if (editedCells(row) == 0 && row.tag < static_cast<long long>(entryList.size())) {
            lines.push_back_from(entryList, static_cast<std::size_t>(row.tag));
            continue;
        }
        std::string line;
        for (int c = 0; c < grid.ColCount(); ++c) {
            if (c > 0) line += ',';
            line += row.cells[static_cast<std::size_t>(c)];
        }
        // An edited row keeps its line's extras, but for the exact values of the cells typed
        // over: what the user typed is the field now.
        const bool fromLine = row.tag >= 0 && row.tag < static_cast<long long>(entryList.size());
        lines.push_back(
            std::move(line),
            fromLine ? withoutExactValues(entryList.extrasOf(static_cast<std::size_t>(row.tag)),
                                          editedCells(row))
                     : nullptr);
    }
    return lines;
}
