// The grid's copy into a spreadsheet: the calls it sends (on the recording fake), and a real
// .xlsx written by the in-program spreadsheet.

#include "output/SheetAutomation.h"
#include "table/ExcelUtil.h"

#include "platform/Cp932.h"

#include "FakePlatform.h"
#include "TestFiles.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The same text as the clipboard copy's no-data message; CopyExcel returns 2 with it.
const QString kNoData = QStringLiteral("グリッド内に、コピーするデータがありません。");

class CopyExcelTest : public testing::Test {
protected:
    // The table editor's grid: one fixed row, 8 columns, `rows` data rows.
    void fill(int rows) {
        // Row 0 holds H0 to H7 and each data row holds r<row>c<column>, so fill(2) ends with
        // "r2c7" at column 7, row 2.
        StringGrid& cells = grid.Cells;
        cells.setColCount(8);
        cells.setFixedCols(0);
        cells.setRowCount(rows + 1);
        for (int c = 0; c < 8; ++c) {
            cells.setCell(c, 0, "H" + std::to_string(c));
            for (int r = 1; r <= rows; ++r)
                cells.setCell(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
        }
    }
    // Each call the fake automation receives is one string, with property sets written as "path =
    // value".
    const QStringList& calls() const { return platform.automation.calls; }
    bool called(const QString& call) const { return calls().contains(call); }

    TempDir dir;
    FakePlatform platform{dir.path()};
    TXlsStringGrid grid{platform.host};
};

} // namespace

TEST_F(CopyExcelTest, NoDataTouchesNoSpreadsheet) {
    // fill(0) leaves only the header row, which counts as no data even with ColumnName on.
    fill(0);
    platform.dialogs.expectMessage(Dialogs::Box::Error, kNoData, Dialogs::Ok, Dialogs::Ok);
    EXPECT_EQ(grid.CopyExcel(), 2);
    grid.ShowErrDlg = false;
    EXPECT_EQ(grid.CopyExcel(), 2); // silently
    // The empty check comes before any automation call, so not even the lookup of a running
    // instance is made.
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(CopyExcelTest, RangesFollowTheHeaderChoice) {
    fill(9);
    // Without the header, the 9 data rows are pasted at Cells(1,1) and span A1:H9.
    grid.ColumnName = false;
    grid.CellBorderWeight = bwThin;
    grid.CellTitleColor = QColor(255, 0, 0);
    EXPECT_EQ(grid.CopyExcel(), 1);
    EXPECT_TRUE(called("app.ActiveSheet.Cells(1,1).PasteSpecial"));
    EXPECT_TRUE(called("app.ActiveSheet.Range(A1:H9).Borders.Weight = 2"));
    // No CellBorderColor is set here, so the borders are sent 0.
    EXPECT_TRUE(called("app.ActiveSheet.Range(A1:H9).Borders.Color = 0")); // black
    EXPECT_FALSE(calls().join('\n').contains("Interior")); // no title row without the header

    platform.automation.calls.clear();
    // With the header the block grows to 10 rows, A1:H10; CellColor fills the whole block and
    // CellTitleColor only its first row.
    grid.ColumnName = true;
    grid.CellColor = QColor(0, 0, 255);
    EXPECT_EQ(grid.CopyExcel(), 1);
    // QColor(0,0,255) is sent as 16711680 and QColor(255,0,0) as 255, so red lands in the lowest
    // byte.
    EXPECT_TRUE(called("app.ActiveSheet.Range(A1:H10).Interior.Color = 16711680")); // blue
    EXPECT_TRUE(called("app.ActiveSheet.Range(A1:H1).Interior.Color = 255"));       // red
    // The header and the 9 data rows, one CRLF each.
    EXPECT_EQ(platform.clipboard.text().count(QStringLiteral("\r\n")), 10);
}

TEST_F(CopyExcelTest, EverythingSentInOrder) {
    fill(2);
    // Workbooks 2 and 3 already carry the wanted name and its (2) form.
    platform.automation.workbookNames = {"Book1", "Password Lists", "Password Lists(2)"};
    grid.SheetName = QStringLiteral("Password Lists");
    // Column 27 is AA, so 8 columns run from AA to AH, and the header plus 2 rows give AA1:AH3.
    grid.setStartCol(27);
    grid.CellFont = QFont(QStringLiteral("MS UI Gothic"));
    grid.CellFont.setPointSize(9);
    grid.CellFont.setBold(true);
    grid.CellFont.setUnderline(true);
    grid.CellBorderWeight = bwMedium;
    grid.PageOrientation = xlLandscape;
    // With no running instance, the lookup fails and a new one is created; each property path is
    // fetched as its own call before the set, which is why Range(AA1:AH3) is fetched again before
    // Borders.Color.
    EXPECT_EQ(grid.CopyExcel(), 1);
    // The first scan stops at workbook 2, which matches, so (2) is added; the second matches
    // "Password Lists(2)" at workbook 3, so (3) is added; the third reads all 3 names without a
    // match. Count is read again on every scan.
    const QStringList expected = {
        "GetActiveOleObject(Excel.Application)",
        "CreateOleObject(Excel.Application)",
        "app.Workbooks",
        "app.Workbooks.Add",
        "app.ActiveSheet",
        "app.ActiveSheet.Cells(1,27)",
        "app.ActiveSheet.Cells(1,27).PasteSpecial",
        "app.ActiveSheet.Range(AA1:AH3)",
        "app.ActiveSheet.Range(AA1:AH3).Borders",
        "app.ActiveSheet.Range(AA1:AH3).Borders.Weight = -4138",
        "app.ActiveSheet.Range(AA1:AH3)",
        "app.ActiveSheet.Range(AA1:AH3).Borders",
        "app.ActiveSheet.Range(AA1:AH3).Borders.Color = 0",
        "app.ActiveSheet.Cells",
        "app.ActiveSheet.Cells.Font",
        "app.ActiveSheet.Cells.Font.Size = 9",
        "app.ActiveSheet.Cells.Font.Name = MS UI Gothic",
        "app.ActiveSheet.Cells.Font.Color = 0",
        "app.ActiveSheet.Cells.Font.Bold = True",
        "app.ActiveSheet.Cells.Font.Underline = 2",
        // The name is tried as it is, then with (2), then with (2)(3).
        "app.WorkBooks",
        "app.WorkBooks.Count",
        "app.WorkBooks(1)",
        "app.WorkBooks(1).Name",
        "app.WorkBooks(2)",
        "app.WorkBooks(2).Name",
        "app.WorkBooks",
        "app.WorkBooks.Count",
        "app.WorkBooks(1)",
        "app.WorkBooks(1).Name",
        "app.WorkBooks(2)",
        "app.WorkBooks(2).Name",
        "app.WorkBooks(3)",
        "app.WorkBooks(3).Name",
        "app.WorkBooks",
        "app.WorkBooks.Count",
        "app.WorkBooks(1)",
        "app.WorkBooks(1).Name",
        "app.WorkBooks(2)",
        "app.WorkBooks(2).Name",
        "app.WorkBooks(3)",
        "app.WorkBooks(3).Name",
        "app.ActiveSheet.Name = Password Lists(2)(3)",
        "app.ActiveSheet.PageSetup",
        "app.ActiveSheet.PageSetup.CenterHeader = &A",
        "app.ActiveSheet.Cells",
        "app.ActiveSheet.Cells.EntireColumn",
        "app.ActiveSheet.Cells.EntireColumn.AutoFit",
        "app.ActiveSheet.Cells(1,27)",
        "app.ActiveSheet.Cells(1,27).Select",
        "app.ActiveSheet",
        "app.ActiveSheet.PageSetup",
        "app.ActiveSheet.PageSetup.Orientation = 2",
        "app.Visible = True",
    };
    // The whole list must match, so any added, dropped or reordered call fails, down to the final
    // Visible set.
    EXPECT_EQ(calls(), expected);
}

TEST_F(CopyExcelTest, FailuresAndHowTheWorkbookCloses) {
    fill(1);
    grid.ShowErrDlg = false;
    // Not installed: said whatever ShowErrDlg says.
    platform.automation.canStart = false;
    // ShowErrDlg is off, yet this message is queued and must still be shown.
    platform.dialogs.expectMessage(
        Dialogs::Box::Error,
        QStringLiteral(
            "MS-Excelを起動できませんでした。\r\nMS-Excelのインストールを確認してください。"),
        Dialogs::Ok, Dialogs::Ok);
    EXPECT_EQ(grid.CopyExcel(), -1);
    EXPECT_TRUE(platform.dialogs.done());

    // Started by this call and failing: the instance is quit.
    platform.automation.canStart = true;
    platform.automation.calls.clear();
    platform.automation.failOn = QStringLiteral("PasteSpecial");
    // The failure comes after the start and gives -2; this call created the instance, so its last
    // two calls turn alerts off and quit, and with ShowErrDlg off no message is queued.
    EXPECT_EQ(grid.CopyExcel(), -2);
    EXPECT_EQ(calls().mid(calls().size() - 2),
              QStringList({"app.DisplayAlerts = False", "app.Quit"}));

    // Running already: only the new workbook is closed; shown, the window is restored.
    platform.automation.running = true;
    platform.automation.calls.clear();
    platform.automation.failOn = QStringLiteral("Font.Size");
    grid.ShowErrDlg = true;
    platform.dialogs.expectMessage(Dialogs::Box::Error,
                                   QStringLiteral("ＯＬＥ実行中にエラーが発生しました。"),
                                   Dialogs::Ok, Dialogs::Ok);
    // Again -2, but the running instance is left open and only its active workbook is closed.
    EXPECT_EQ(grid.CopyExcel(), -2);
    EXPECT_FALSE(called("app.Quit"));
    EXPECT_TRUE(called("app.Application.ActiveWorkbook.Close"));
    platform.automation.calls.clear();
    // The last call is WindowState = 1, where the created instance ended with Visible = True, and
    // no new instance is created.
    EXPECT_EQ(grid.CopyExcel(), 1);
    EXPECT_EQ(calls().back(), QStringLiteral("app.WindowState = 1"));
    EXPECT_FALSE(called("CreateOleObject(Excel.Application)"));
}

// The in-program spreadsheet writes a real .xlsx: the cells, the sheet name, the borders.
TEST_F(CopyExcelTest, WritesARealWorkbook) {
    fill(3);
    // The cell is built with cp932::fromUtf8, and the shared strings below must hold the same text
    // as UTF-8.
    grid.Cells.setCell(1, 2, cp932::fromUtf8("ﾊﾟｽﾜｰﾄﾞ 日本語"));
    grid.ColumnName = true;
    grid.SheetName = QStringLiteral("Password Lists");
    grid.CellBorderWeight = bwThick;
    grid.CellBorderColor = Qt::gray;
    std::vector<std::filesystem::path> opened;
    std::filesystem::path file;
    {
        // The braces bound the life of sheets so the check after them sees the file once sheets is
        // destroyed; the callback records every file the copy opens.
        SheetAutomation sheets(platform.clipboard, dir / "run",
                               [&](const std::filesystem::path& f) { opened.push_back(f); });
        Host host = platform.host;
        // sheets takes the spreadsheet slot; every other part comes from the fake platform.
        Host real{host.dialogs, host.clipboard, host.help, host.sound,  host.shell,
                  host.clock,   host.memory,    sheets,    host.AppDir, host.ProgramDir};
        TXlsStringGrid copying(real);
        copying.Cells = grid.Cells;
        copying.ColumnName = true;
        copying.SheetName = grid.SheetName;
        copying.CellBorderWeight = bwThick;
        copying.CellBorderColor = Qt::gray;
        ASSERT_EQ(copying.CopyExcel(), 1);
        // One copy opens exactly one workbook file.
        ASSERT_EQ(opened.size(), 1u);
        file = opened[0];
        ASSERT_TRUE(std::filesystem::exists(file));
        // Only the owner may read or write the written file.
        EXPECT_EQ(modeOf(file), 0600u);

        // Reads one member of the .xlsx archive through unzip -p, which writes it to standard
        // output, so an unzip program must be on the path.
        const auto part = [&](const char* name) {
            QProcess unzip;
            unzip.start(
                QStringLiteral("unzip"),
                {QStringLiteral("-p"), QString::fromStdString(file.string()), QLatin1String(name)});
            unzip.waitForFinished();
            return QString::fromUtf8(unzip.readAllStandardOutput());
        };
        EXPECT_TRUE(part("xl/workbook.xml").contains(QStringLiteral("name=\"Password Lists\"")));
        const QString strings = part("xl/sharedStrings.xml");
        for (const char* text : {"H0", "H7", "r1c0", "r3c7", "ﾊﾟｽﾜｰﾄﾞ 日本語"})
            EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
        EXPECT_TRUE(part("xl/styles.xml").contains(QStringLiteral("style=\"thick\"")));
        // H4 is the last cell: 8 columns, and the header plus 3 data rows.
        EXPECT_TRUE(part("xl/worksheets/sheet1.xml").contains(QStringLiteral("<c r=\"H4\"")));

        // Anything the copy does not send is refused.
        const AutoRef app = sheets.GetActiveOleObject(QStringLiteral("Excel.Application"));
        EXPECT_THROW(app->invoke(QStringLiteral("Calculate")), AutomationError);
        // Only the spreadsheet application can be started.
        EXPECT_THROW(sheets.CreateOleObject(QStringLiteral("Word.Application")),
                     AutomationStartError);
    }
    // sheets is destroyed at the closing brace above, and the file is gone by then.
    EXPECT_FALSE(std::filesystem::exists(file)); // the clear copy goes with the program
}
