#include "core/grid/CommaText.h"

#include "core/grid/StringGrid.h"

#include <algorithm>
#include <array>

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

namespace {

// Calls emit(value, quoted) for every value of `text`, in order (see SetCommaTextEx). A plain
// value is a view into `text`; a quoted one, whose doubled quotes are made single, a view
// into a buffer reused for the next value.
template <typename Emit> void forEachCommaField(std::string_view text, Emit&& emit) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::string unquoted;
    while (i < n && static_cast<unsigned char>(text[i]) <= 32)
        ++i;
    while (i < n) {
        if (text[i] == '"') {
            unquoted.clear();
            ++i;
            for (;;) {
                const std::size_t quote = text.find('"', i);
                if (quote == std::string_view::npos) { // no closing quote: the rest
                    unquoted.append(text.substr(i));
                    i = n;
                    break;
                }
                unquoted.append(text.substr(i, quote - i));
                i = quote + 1;
                if (i < n && text[i] == '"') { // a doubled quote stands for one
                    unquoted += '"';
                    ++i;
                    continue;
                }
                break;
            }
            emit(std::string_view(unquoted), true);
        } else {
            const std::size_t start = i;
            while (i < n && text[i] != ',' && !isControl(text[i]))
                ++i;
            emit(text.substr(start, i - start), false);
        }

        const bool lineEnded = skipControls(text, i);
        if (i < n && text[i] == ',') {
            // A comma that starts a line stands after an empty first value.
            if (lineEnded) continue;
            ++i;
            // A comma that ends a line stands before an empty last value (however many
            // empty lines follow).
            if (skipControls(text, i)) emit(std::string_view(), false);
        }
    }
}

} // namespace

void CommaFieldList::SetCommaTextEx(std::string_view text) {
    clear();
    forEachCommaField(text, [this](std::string_view value, bool quoted) {
        push_back(CommaField{std::string(value), quoted});
    });
}

std::string_view trimControls(std::string_view text) {
    const auto keep = [](char c) { return static_cast<unsigned char>(c) > 32; };
    const auto first = std::find_if(text.begin(), text.end(), keep);
    const auto last = std::find_if(text.rbegin(), text.rend(), keep).base();
    return first < last ? text.substr(static_cast<std::size_t>(first - text.begin()),
                                      static_cast<std::size_t>(last - first))
                        : std::string_view();
}

void pourCommaText(StringGrid& grid, std::string_view text, bool extendRows) {
    const int n = grid.ColCount() - grid.FixedCols();
    if (n <= 0) return;
    // Values are moved into their cells as they are split out: no list of them is kept.
    int col = grid.FixedCols(), row = grid.FixedRows();
    std::size_t count = 0;
    forEachCommaField(text, [&](std::string_view value, bool quoted) {
        ++count;
        if (row >= grid.RowCount() && extendRows) grid.appendRow();
        if (row < grid.RowCount()) grid.setCell(col, row, quoted ? value : trimControls(value));
        if (++col == grid.ColCount()) {
            col = grid.FixedCols();
            ++row;
        }
    });
    if (extendRows) grid.setRowCount(grid.FixedRows() + static_cast<int>(count / std::size_t(n)));
}

namespace {

// The bytes that make a value quoted wherever they stand: comma, quote, control characters.
constexpr std::array<bool, 256> kQuotedBytes = [] {
    std::array<bool, 256> bytes{};
    for (int c = 0; c < 32; ++c)
        bytes[static_cast<std::size_t>(c)] = true;
    bytes[','] = bytes['"'] = true;
    return bytes;
}();

bool needsQuotes(std::string_view value) {
    if (value.empty()) return false;
    const auto edge = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    if (edge(value.front()) || edge(value.back())) return true;
    bool quoted = false;
    for (const char c : value)
        quoted |= kQuotedBytes[static_cast<unsigned char>(c)];
    return quoted;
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

std::string commaText(const StringGrid& grid) {
    std::string out;
    std::size_t size = 0;
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
        for (const auto& cell : grid.rowCells(row))
            size += cell.size() + 1;
    out.reserve(size + static_cast<std::size_t>(grid.RowCount()) * 2);
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
        for (int col = grid.FixedCols(); col < grid.ColCount(); ++col) {
            if (col > grid.FixedCols()) out += ',';
            appendCommaValue(out, grid.cell(col, row));
        }
        out += "\r\n";
    }
    return out;
}

std::string rangeText(const StringGrid& grid, int firstRow, int lastRow, int firstCol,
                      int lastCol) {
    std::string out;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            out += grid.cell(col, row);
            out += '\t';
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
            const std::string_view cell = grid.cell(col, row);
            if (cell.size() + out.size() > limit) {
                stopped = true;
                break;
            }
            out += cell;
            out += '\t';
        }
        if (!stopped) out += "\r\n";
    }
    return out;
}
