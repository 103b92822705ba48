#pragma once

#include "core/print/PrintLayout.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QPainter;
class AppPrinter;
class PrinterList;
class TableGrid;

// Prints a string grid on the application's printer as a ruled table: every cell as its text
// inside an outline, the fixed rows and columns repeated on every page, a table larger than a
// page cut into column bands and row bands. Sizes come from the grid as shown, scaled from the
// screen's resolution to the printer's; the text prints in the grid's font at its point size.
class GridPrinter : public QObject {
    Q_OBJECT
public:
    using DrawCellHandler = std::function<void(int ACol, int ARow, QRect& Rect)>;

    explicit GridPrinter(PrinterList& printers, QObject* owner = nullptr);

    std::function<void(GridPrinter&)> OnBeginPage, OnEndPage;
    int MojiTop = 2, MojiLeft = 2;                                           // screen pixels
    int LeftMargin = 10, TopMargin = 10, RightMargin = 5, BottomMargin = 10; // millimetres
    int ScreenRatioX = 1000, ScreenRatioY = 1000; // kept, not used for printing
    QPointer<TableGrid> TargetGrid;               // not owned; cleared when the grid goes
    DrawCellHandler OnDrawCell;

    int NormalGridWidth() const { return normalGridWidth_; }
    int FixedGridWidth() const { return fixedGridWidth_; }
    bool DrawFixedArea() const { return drawFixedArea_; }
    // Values below 1 are ignored.
    void setNormalGridWidth(int width);
    void setFixedGridWidth(int width);
    // Lays the pages out again.
    void setDrawFixedArea(bool draw);

    // Prints every page into the job the caller has begun on the application's printer,
    // down the first column band, then the next. Never reports a failure: a failing page is
    // abandoned and printing goes on; a page that cannot be started ends the print.
    void Print();
    void CalcPages();

    const PrintLayout& layout() const { return layout_; }
    int PageCount() const { return layout_.PageCount(); }
    int CurrentColPage = 0, CurrentRowPage = 0;
    int LastY = 0;

private:
    void PrintPage(int colPage, int rowPage);
    void PrepareCanvas();
    void DrawCell(const PrintCell& cell);

    int normalGridWidth_ = 1, fixedGridWidth_ = 4;
    bool drawFixedArea_ = true;
    PrintLayout layout_;
    PrinterList& printers_;
    AppPrinter* printer_ = nullptr;
};
