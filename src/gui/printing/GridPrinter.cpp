/*
 * Prints a TableGrid through the job of a PrinterList's printer. CalcPages measures the printer's
 * page and resolution and the grid's screen resolution, and hands them, with the margins, to the
 * layout code. Print computes that layout again and walks its column and row bands. For each page,
 * PrintPage prepares the painter, calls the begin-page handler, draws the page's cells and calls
 * the end-page handler. Print does nothing until a grid is set and a job has begun.
 */
#include "gui/printing/GridPrinter.h"

#include "gui/platform/AnsiText.h"
#include "gui/printing/PrinterList.h"
#include "gui/table/TableGrid.h"

#include <QPainter>
#include <QPrinter>

GridPrinter::GridPrinter(PrinterList& printers, QObject* owner)
    : QObject(owner), printers_(printers) {
    // TargetGrid is still null here, so this lays nothing out until a grid is set.
    CalcPages();
}

void GridPrinter::setNormalGridWidth(int width) {
    if (width >= 1) normalGridWidth_ = width;
}

void GridPrinter::setFixedGridWidth(int width) {
    if (width >= 1) fixedGridWidth_ = width;
}

void GridPrinter::setDrawFixedArea(bool draw) {
    // The pages are laid out again only on a real change.
    if (draw == drawFixedArea_) return;
    drawFixedArea_ = draw;
    CalcPages();
}

void GridPrinter::CalcPages() {
    if (!TargetGrid) return;
    QPrinter& printer = printers_.Printer().printer();
    PrintMetrics metrics;
    // The printer's single resolution serves both axes, and the grid's screen DPI is given so that
    // sizes can be scaled from screen to paper.
    metrics.printerDpiX = metrics.printerDpiY = printer.resolution();
    metrics.screenDpiX = TargetGrid->logicalDpiX();
    metrics.screenDpiY = TargetGrid->logicalDpiY();
    // Gives the printable area in printer pixels: for example, about 4960 wide for a paintable
    // width of 8.27 inches at 600 dpi.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    metrics.pageWidth = page.width();
    metrics.pageHeight = page.height();
    layout_ = ::CalcPages(TargetGrid->Cells, metrics,
                          {LeftMargin, TopMargin, RightMargin, BottomMargin}, drawFixedArea_);
}

void GridPrinter::Print() {
    if (!TargetGrid) return;
    printer_ = &printers_.Printer();
    // Prints only into a job that has already begun; otherwise nothing happens.
    if (!printer_->Printing()) return;
    // The layout is computed again here, since the printer's page or the grid may have changed
    // since the last layout.
    CalcPages();
    // Columns run outside and rows inside. With 2 column bands and 3 row bands, the pages go
    // (1,1), (1,2), (1,3), (2,1), (2,2), (2,3), with five NewPage calls in all.
    for (int c = 1; c <= layout_.ColPageCount(); ++c)
        for (int r = 1; r <= layout_.RowPageCount(); ++r) {
            // Every page but the first needs a new sheet; if one cannot be started, the remaining
            // pages are dropped.
            if ((c != 1 || r != 1) && !printer_->NewPage()) return;
            try {
                PrintPage(c, r);
            } catch (const std::exception&) {
                // The rest of this page is lost; the next page prints.
            }
        }
}

void GridPrinter::PrintPage(int colPage, int rowPage) {
    // These are set before the handlers run, so OnBeginPage and OnEndPage can tell which page they
    // serve.
    CurrentColPage = colPage;
    CurrentRowPage = rowPage;
    PrepareCanvas();
    if (OnBeginPage) OnBeginPage(*this);
    PrepareCanvas(); // whatever the handler did to the canvas
    const std::vector<PrintCell> cells =
        pageCells(layout_, TargetGrid->Cells, colPage, rowPage, drawFixedArea_, MojiLeft, MojiTop);
    for (const PrintCell& cell : cells)
        DrawCell(cell);
    // LastY tells OnEndPage where the table ends on this page, or gives the top margin when the
    // page has no cells.
    LastY = cells.empty() ? layout_.topMargin : cells.back().bottom;
    if (OnEndPage) OnEndPage(*this);
}

void GridPrinter::PrepareCanvas() {
    QPainter& canvas = printer_->Canvas();
    canvas.setPen(QPen(Qt::black));
    canvas.setBrush(Qt::NoBrush);
    // The grid's font at its size in points, so that the text keeps its size on paper.
    QFont font = TargetGrid->font();
    // A pixel-sized font is turned into points at the screen's DPI, so 16 px at 96 dpi gives 12
    // pt; a font already sized in points is kept.
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / TargetGrid->logicalDpiY());
    canvas.setFont(font);
}

void GridPrinter::DrawCell(const PrintCell& cell) {
    // The cell's right and bottom edges are exclusive while QRect's corner is inclusive, hence the
    // minus one.
    QRect rect(QPoint(cell.left, cell.top), QPoint(cell.right - 1, cell.bottom - 1));
    // A handler replaces all drawing of the cell, text and outline alike.
    if (OnDrawCell) {
        OnDrawCell(cell.col, cell.row, rect);
        return;
    }
    QPainter& canvas = printer_->Canvas();
    canvas.save();
    // The clip keeps text that is too long inside its own cell.
    canvas.setClipRect(rect);
    canvas.drawText(QRect(QPoint(cell.textX, cell.textY), rect.bottomRight()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    toQString(TargetGrid->Cells.cell(cell.col, cell.row)));
    canvas.restore();
    // The pen is widened only for this outline and then put back, so the next cell starts from the
    // plain pen.
    QPen pen = canvas.pen();
    const QPen saved = pen;
    // Fixed rows and columns get the thicker line: 4 against 1 by default.
    pen.setWidth(cell.fixed ? fixedGridWidth_ : normalGridWidth_);
    pen.setJoinStyle(Qt::MiterJoin);
    canvas.setPen(pen);
    // The outline's right and bottom edges are exclusive: neighbours share their lines.
    canvas.drawRect(QRect(QPoint(cell.outlineLeft, cell.outlineTop),
                          QPoint(cell.outlineRight - 1, cell.outlineBottom - 1)));
    canvas.setPen(saved);
}
