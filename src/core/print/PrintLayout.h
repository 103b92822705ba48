#pragma once

#include <string>
#include <vector>

class StringGrid;

// What the layout needs of the printer and the screen: resolutions in dots per inch and the
// printable page in printer pixels.
struct PrintMetrics {
    int printerDpiX = 600, printerDpiY = 600;
    int screenDpiX = 96, screenDpiY = 96;
    int pageWidth = 0, pageHeight = 0;
};

// Margins in millimetres.
struct PrintMargins {
    int left = 10, top = 10, right = 5, bottom = 10;
};

// The grid cut into pages: screen sizes scaled by the ratio of the printer's resolution to
// the screen's, the printable area inside the margins, and the bands of columns and rows that
// fit it. Every combination of a column band and a row band is one page. Bands are counted
// from 1; the tables grow as needed.
struct PrintLayout {
    double RatioX = 1, RatioY = 1;
    int leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0; // printer pixels
    int printableWidth = 0, printableHeight = 0;
    std::vector<int> ColStart, RowStart; // first column / row of band n at [n - 1]

    int ColPageCount() const { return static_cast<int>(ColStart.size()); }
    int RowPageCount() const { return static_cast<int>(RowStart.size()); }
    int PageCount() const { return ColPageCount() * RowPageCount(); }
    // The last column / row of a band (1-based), the grid's last one for the last band.
    int lastCol(int band, int colCount) const;
    int lastRow(int band, int rowCount) const;
};

// The band rule: `sizes` (screen pixels) scaled by `ratio` and cut toward zero; the first
// `fixed` of them are repeated on every page when `drawFixedArea` (and then take room on each
// page), else they are part of the first band. A band ends when the next item no longer fits
// `extent`; an item that fills it exactly ends its band; an item larger than `extent` forms a
// band alone. There is always at least one band.
std::vector<int> bandStarts(const std::vector<int>& sizes, double ratio, int fixed, int extent,
                            bool drawFixedArea);

PrintLayout CalcPages(const StringGrid& grid, const PrintMetrics& metrics,
                      const PrintMargins& margins, bool drawFixedArea);

// One cell of a page: its rectangle (printer pixels, right and bottom exclusive), the point
// of its text, the rectangle of its outline (one pixel further right and down, so that
// neighbours share their lines) and whether it is drawn as a fixed cell.
struct PrintCell {
    int col = 0, row = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    int textX = 0, textY = 0;
    int outlineLeft = 0, outlineTop = 0, outlineRight = 0, outlineBottom = 0;
    bool fixed = false;
};

// The cells of page (colBand, rowBand), in drawing order: with `drawFixedArea` the fixed rows
// first (fixed columns, then the band's columns, all fixed), then the band's rows (fixed
// columns first); `mojiLeft` and `mojiTop` are the text's distance from the cell's edges in
// screen pixels.
std::vector<PrintCell> pageCells(const PrintLayout& layout, const StringGrid& grid, int colBand,
                                 int rowBand, bool drawFixedArea, int mojiLeft, int mojiTop);
