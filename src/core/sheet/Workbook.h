#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class StringGrid;

namespace worksheet {

// A colour as 0xRRGGBB.
using Colour = std::uint32_t;

// The line around each cell, thinnest first.
enum class Border { None, Hair, Thin, Medium, Thick };

enum class Orientation { Portrait, Landscape };

struct Font {
    std::string name = "Calibri"; // UTF-8
    double size = 11;             // points
    Colour colour = 0x000000;
    bool bold = false, italic = false, underline = false, strikeout = false;
};

// A workbook of one sheet that holds one table, as the copy to a spreadsheet makes it. The
// table's first cell goes to the sheet's (row, column) and is the selected cell; every cell
// of the table has the font, the fill and the border; its first row may have a fill of its
// own (the title row). Texts are UTF-8.
struct Workbook {
    std::string sheetName = "Sheet1";            // as acceptsName takes it
    int row = 1, column = 1;                     // from 1
    std::vector<std::vector<std::string>> cells; // the table, row by row
    // The table's columns' widths in characters, from its first column; 0, or none given:
    // the sheet's default width.
    std::vector<double> widths;
    Font font;
    std::optional<Colour> fill;
    std::optional<Colour> titleFill; // the first row's, over `fill`
    Border border = Border::None;
    Colour borderColour = 0x000000;
    Orientation orientation = Orientation::Portrait;
    // The centre of the printed page header, in the header's codes ("&A" is the sheet's
    // name); empty: no header.
    std::string centreHeader;
};

// The cells of rows firstRow.. and columns firstCol.. of `grid` (CP932 text) as UTF-8 text,
// row by row.
std::vector<std::vector<std::string>> cellsOf(const StringGrid& grid, int firstRow, int firstCol);

// The length of a UTF-8 text in UTF-16 code units, the characters a spreadsheet counts.
std::size_t textLength(std::string_view utf8);

// Widths that fit each column's longest text: 1.2 characters for each of its characters,
// and 2 more, at most 255. A column without text gets 0 (the default width).
std::vector<double> fittedWidths(const std::vector<std::vector<std::string>>& cells);

} // namespace worksheet
