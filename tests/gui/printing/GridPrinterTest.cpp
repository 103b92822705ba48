// The grid printer printing a real grid into a real PDF file at 600 dpi.

#include "gui/printing/GridPrinter.h"

#include "gui/printing/PrinterList.h"
#include "gui/table/TableGrid.h"

#include "FakePlatform.h"
#include "TestFiles.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <regex>

namespace {

// The number of pages of a PDF file (page objects, not the page tree).
int pdfPages(const std::string& pdf) {
    static const std::regex page("/Type\\s*/Page(?!s)");
    return static_cast<int>(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

class GridPrinterTest : public testing::Test {
protected:
    GridPrinterTest() {
        // The table editor's grid: one fixed row, no fixed column; 8 wide columns, 300 rows.
        StringGrid& cells = grid.Cells;
        cells.setColCount(8);
        cells.setRowCount(301);
        cells.setFixedCols(0);
        cells.setDefaultColWidth(300);
        cells.setDefaultRowHeight(18);
        for (int c = 0; c < 8; ++c) {
            cells.setCell(c, 0, "Header " + std::to_string(c));
            for (int r = 1; r <= 300; ++r)
                cells.setCell(c, r, "cell " + std::to_string(c) + "," + std::to_string(r));
        }
        gridPrinter.TargetGrid = &grid;
        QPrinter& printer = zu.Printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf().string()));
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    std::filesystem::path pdf() const { return dir / "table.pdf"; }
    // One print job around Print, as the print command runs it.
    void print() {
        ASSERT_TRUE(zu.Printer().BeginDoc());
        gridPrinter.Print();
        zu.Printer().EndDoc();
    }

    TempDir dir;
    FakePlatform platform{dir.path()};
    PrinterList& zu = platform.printers;
    TableGrid grid{platform.host};
    GridPrinter gridPrinter{zu};
};

} // namespace

TEST_F(GridPrinterTest, PrintsEveryBandDownThenAcross) {
    std::vector<std::pair<int, int>> pages;
    int ended = 0;
    gridPrinter.OnBeginPage = [&](GridPrinter& p) {
        pages.emplace_back(p.CurrentColPage, p.CurrentRowPage);
    };
    gridPrinter.OnEndPage = [&](GridPrinter&) { ++ended; };
    print();

    const PrintLayout& layout = gridPrinter.layout();
    EXPECT_DOUBLE_EQ(layout.RatioX, 600.0 / grid.logicalDpiX());
    EXPECT_GT(layout.ColPageCount(), 1);
    EXPECT_GT(layout.RowPageCount(), 1);
    const int count = layout.PageCount();
    EXPECT_EQ(pdfPages(readBytes(pdf())), count);
    ASSERT_EQ(static_cast<int>(pages.size()), count);
    EXPECT_EQ(ended, count);
    // Down the first column band, then the next.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(pages[std::size_t(i)].first, i / layout.RowPageCount() + 1);
        EXPECT_EQ(pages[std::size_t(i)].second, i % layout.RowPageCount() + 1);
    }
}

TEST_F(GridPrinterTest, OnDrawCellDrawsInsteadAndAFailingPageIsSkipped) {
    std::vector<std::pair<int, int>> cells;
    gridPrinter.OnDrawCell = [&](int col, int row, QRect& rect) {
        EXPECT_GT(rect.width(), 0);
        cells.emplace_back(col, row);
    };
    int failures = 0;
    gridPrinter.OnBeginPage = [&](GridPrinter& p) {
        if (p.CurrentColPage == 1 && p.CurrentRowPage == 2) {
            ++failures;
            throw std::runtime_error("a page that fails");
        }
    };
    print();
    const PrintLayout& layout = gridPrinter.layout();
    // Every page but the failing one, each with the header row on top.
    std::size_t expected = 0;
    for (int c = 1; c <= layout.ColPageCount(); ++c)
        for (int r = 1; r <= layout.RowPageCount(); ++r)
            if (c != 1 || r != 2)
                expected += pageCells(layout, grid.Cells, c, r, true, 2, 2).size();
    EXPECT_EQ(cells.size(), expected);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(cells.front(), std::make_pair(0, 0));
    EXPECT_EQ(pdfPages(readBytes(pdf())), layout.PageCount()); // the page is there, empty
}

TEST_F(GridPrinterTest, PropertiesAndNothingToPrint) {
    EXPECT_EQ(gridPrinter.NormalGridWidth(), 1);
    EXPECT_EQ(gridPrinter.FixedGridWidth(), 4);
    gridPrinter.setNormalGridWidth(0);
    gridPrinter.setFixedGridWidth(-3);
    EXPECT_EQ(gridPrinter.NormalGridWidth(), 1);
    EXPECT_EQ(gridPrinter.FixedGridWidth(), 4);
    gridPrinter.setFixedGridWidth(2);
    EXPECT_EQ(gridPrinter.FixedGridWidth(), 2);
    EXPECT_EQ(gridPrinter.RightMargin, 5);

    // Only the header: one row band, holding the header row alone.
    grid.Cells.setRowCount(1);
    int headerCells = 0;
    gridPrinter.OnDrawCell = [&](int, int row, QRect&) { headerCells += row == 0; };
    print();
    EXPECT_EQ(gridPrinter.layout().RowPageCount(), 1);
    EXPECT_EQ(gridPrinter.PageCount(), gridPrinter.layout().ColPageCount());
    EXPECT_EQ(pdfPages(readBytes(pdf())), gridPrinter.PageCount());
    EXPECT_EQ(headerCells, 8);

    // A grid that went away is not printed.
    {
        TableGrid gone(platform.host);
        gridPrinter.TargetGrid = &gone;
    }
    EXPECT_TRUE(gridPrinter.TargetGrid.isNull());
    gridPrinter.Print(); // nothing happens
}
