/*
 * Turns comma-separated CP932 text into a flat list of fields and pours them row by row into a
 * grid's non-fixed cells, and writes cells back as comma text or as tab-separated clipboard text.
 * Line ends separate fields just as commas do; rows come back only when the field list is divided
 * by the number of non-fixed columns. Quoted fields keep their value as it is, while unquoted ones
 * are trimmed when poured. appendCommaValue quotes any value that trimming or splitting would
 * change.
 */
#include "table/CommaText.h"

#include "table/StringGrid.h"

#include <algorithm>

// Every delimiter here (comma, double quote, space, control characters) is below 0x40, and
// the trail byte of a CP932 double-byte character is 0x40 or above: scanning the bytes for
// delimiters therefore walks whole characters and never splits one.

namespace {

bool isControl(char c) {
    return static_cast<unsigned char>(c) < 32;
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Skips control characters from `i`; whether a line end was among them.
bool skipControls(std::string_view text, std::size_t& i) {
    bool lineEnd = false;
    for (; i < text.size() && isControl(text[i]); ++i)
        lineEnd = lineEnd || isLineEnd(text[i]);
    return lineEnd;
}

} // namespace

std::vector<CommaField> SetCommaTextEx(std::string_view text) {
    std::vector<CommaField> fields;
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Spaces and control characters are skipped only at the very start; inside the text, spaces
    // stay part of unquoted values.
    while (i < n && static_cast<unsigned char>(text[i]) <= 32)
        ++i;
    while (i < n) {
        CommaField field;
        if (text[i] == '"') {
            field.quoted = true;
            ++i;
            for (;;) {
                const std::size_t quote = text.find('"', i);
                if (quote == std::string_view::npos) { // no closing quote: the rest
                    field.value.append(text.substr(i));
                    i = n;
                    break;
                }
                field.value.append(text.substr(i, quote - i));
                i = quote + 1;
                if (i < n && text[i] == '"') { // a doubled quote stands for one
                    field.value += '"';
                    ++i;
                    continue;
                }
                break;
            }
        } else {
            // Unquoted values end at a comma or at any control character, so a line end also ends
            // them.
            const std::size_t start = i;
            while (i < n && text[i] != ',' && !isControl(text[i]))
                ++i;
            field.value.assign(text.substr(start, i - start));
        }
        fields.push_back(std::move(field));

        // Example: a,b CRLF c,d gives the four fields a, b, c, d; text after a closing quote that
        // is neither a comma nor a control character starts a new field.
        const bool lineEnded = skipControls(text, i);
        if (i < n && text[i] == ',') {
            // A comma that starts a line stands after an empty first value.
            if (lineEnded) continue;
            ++i;
            // A comma that ends a line stands before an empty last value (however many
            // empty lines follow).
            if (skipControls(text, i)) fields.emplace_back();
        }
    }
    return fields;
}

// Bytes up to 32, spaces included, are removed from both ends; text made only of such bytes gives
// an empty view.
std::string_view trimControls(std::string_view text) {
    const auto keep = [](char c) { return static_cast<unsigned char>(c) > 32; };
    const auto first = std::find_if(text.begin(), text.end(), keep);
    const auto last = std::find_if(text.rbegin(), text.rend(), keep).base();
    return first < last ? text.substr(static_cast<std::size_t>(first - text.begin()),
                                      static_cast<std::size_t>(last - first))
                        : std::string_view();
}

void pourCommaFields(StringGrid& grid, const std::vector<CommaField>& fields, bool extendRows) {
    const int n = grid.ColCount() - grid.FixedCols();
    if (n <= 0) return;
    // Rows cover only whole groups of n fields: 5 fields over 2 columns with 1 fixed row give 3
    // rows, and the fifth field finds row 3 missing and is dropped.
    if (extendRows)
        grid.setRowCount(grid.FixedRows() + static_cast<int>(fields.size() / std::size_t(n)));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int row = grid.FixedRows() + static_cast<int>(i / std::size_t(n));
        // Without extendRows, fields past the grid's last row are dropped.
        if (row >= grid.RowCount()) break;
        const int col = grid.FixedCols() + static_cast<int>(i % std::size_t(n));
        const CommaField& field = fields[i];
        grid.setCell(col, row, field.quoted ? field.value : std::string(trimControls(field.value)));
    }
}

namespace {

bool needsQuotes(std::string_view value) {
    // An empty value is written bare and reads back empty.
    if (value.empty()) return false;
    const auto edge = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    return edge(value.front()) || edge(value.back()) ||
           std::any_of(value.begin(), value.end(),
                       [](char c) { return c == ',' || c == '"' || isControl(c); });
}

} // namespace

void appendCommaValue(std::string& out, std::string_view value) {
    if (!needsQuotes(value)) {
        out += value;
        return;
    }
    out += '"';
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Every row ends with CRLF, the last one included.
std::string commaText(const StringGrid& grid, CellTrim trim) {
    std::string out;
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
        for (int col = grid.FixedCols(); col < grid.ColCount(); ++col) {
            if (col > grid.FixedCols()) out += ',';
            const std::string& cell = grid.cell(col, row);
            appendCommaValue(out,
                             trim == CellTrim::Trim ? trimControls(cell) : std::string_view(cell));
        }
        out += "\r\n";
    }
    return out;
}

std::string clipboardText(const StringGrid& grid, bool columnName, int startData, bool& stopped,
                          std::size_t limit) {
    std::string out;
    stopped = false;
    for (int row = columnName ? 0 : 1; row < grid.RowCount() && !stopped; ++row) {
        for (int col = startData; col < grid.ColCount(); ++col) {
            const std::string& cell = grid.cell(col, row);
            // The limit is checked against the untrimmed cell; a stopped row gets no CRLF, so the
            // text may end partway through a row.
            if (cell.size() + out.size() > limit) {
                stopped = true;
                break;
            }
            out += trimControls(cell);
            // Every cell, the last of a row included, is followed by a tab.
            out += '\t';
        }
        if (!stopped) out += "\r\n";
    }
    return out;
}
