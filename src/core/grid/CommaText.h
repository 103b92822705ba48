#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class StringGrid;

// The grid's CSV form: CP932 bytes, CR LF after every line, no header line, the comma as
// separator and the double quote as quote character (doubled inside a quoted value).

// One value split out of a CSV text; `quoted` when it was written in double quotes.
struct CommaField {
    std::string value;
    bool quoted = false;
};

// A list of the values split out of a CSV text, walking characters so that the trail byte of a
// double-byte character is never taken for a delimiter. A comma or a control character ends
// a plain value (spaces belong to it); a quoted value runs to the next quote that is not
// doubled (or to the end) and keeps everything inside. A line end separates values as a
// comma does but gives no value of its own; empty lines give nothing; a comma just before a
// line end gives an empty last value, and a comma at the start of a line an empty first value,
// so every line keeps its number of values.
class CommaFieldList : public std::vector<CommaField> {
public:
    // Replaces the items with the values split out of `text`.
    void SetCommaTextEx(std::string_view text);
};

// Characters with codes 0 to 32 (spaces and control characters) removed from both ends.
std::string_view trimControls(std::string_view text);

// Puts the values of a CSV text into the non-fixed cells, row by row, n = ColCount -
// FixedCols at a time: the lines of the text do not start rows. Plain values are trimmed;
// quoted values are kept as they are. Cells no value reaches keep their text. With
// `extendRows` the row count becomes FixedRows + values / n (a last, incomplete row is not
// counted); otherwise values below the last row are dropped.
void pourCommaText(StringGrid& grid, std::string_view text, bool extendRows);

// Appends one value: in double quotes (inner quotes doubled) when it holds a comma, a double
// quote or a control character, or begins or ends with a space or control character.
void appendCommaValue(std::string& out, std::string_view value);

// The non-fixed cells as CSV text, one line per row, each cell exactly as it stands. A value
// is written in double quotes (inner quotes doubled) when it holds a comma, a double quote or
// a control character, or begins or ends with a space, so that it reads back unchanged.
std::string commaText(const StringGrid& grid);

// The cells of rows firstRow..lastRow and columns firstCol..lastCol as tab-separated text:
// every cell, exactly as it stands, followed by a tab, every row by CR LF.
std::string rangeText(const StringGrid& grid, int firstRow, int lastRow, int firstCol, int lastCol);

// The cells as tab-separated text for the clipboard: rows from 0 (with `columnName`) or 1,
// columns from `startData`, every cell (as it stands) followed by a tab, every row by CR LF. Stops
// before a cell that would make the text longer than `limit` characters; `stopped` says so.
std::string clipboardText(const StringGrid& grid, bool columnName, int startData, bool& stopped,
                          std::size_t limit = 2'047'999'999);
