// The grid's copy into a spreadsheet: the calls it sends (on the recording fake), and a real
// .xlsx written by the in-program spreadsheet.

#include "gui/spreadsheet/SheetAutomation.h"
#include "gui/table/ExcelUtil.h"

#include "core/files/RunFolder.h"
#include "core/text/Cp932.h"
#include "gui/platform/QtShell.h"

#include "FakePlatform.h"
#include "TestFiles.h"

#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const QString kNoData = QStringLiteral("グリッド内に、コピーするデータがありません。");

QString notOpened(const std::filesystem::path& file) {
    return QStringLiteral(
               "表計算ｿﾌﾄのファイルを作りましたが、開くプログラムが見つかりませんでした。"
               "\r\nファイルは次の場所にあります。Vaultrixを終了すると削除されますので、"
               "残す場合は別の場所にコピーして下さい（パスワードがそのまま入っています）。"
               "\r\n") +
           QString::fromStdString(file.string());
}

// One part of an .xlsx file (a zip archive), as text.
QString xlsxPart(const std::filesystem::path& file, const char* name) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), QString::fromStdString(file.string()), QLatin1String(name)});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

QString noFolder(const QString& why) {
    return QStringLiteral("表計算ｿﾌﾄのファイルを置く、自分専用のフォルダがないので、コピーできま"
                          "せんでした。\r\n") +
           why +
           QStringLiteral("\r\nパスワードがそのまま入るファイルなので、自分専用のフォルダ（ロ"
                          "グイン中だけある、メモリー上のフォルダ）のほかには作りません。");
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The names made in a folder from now on (inotify), until read.
class Watch {
public:
    explicit Watch(const std::filesystem::path& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    }
    ~Watch() { ::close(fd_); }
    std::vector<std::string> made() {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) names.emplace_back(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int fd_;
};


class CopyExcelTest : public testing::Test {
protected:
    // The table editor's grid: one fixed row, 8 columns, `rows` data rows.
    void fill(int rows) {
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
    // The platform's services with the real spreadsheet instead of the recording one.
    Host withSheets(SheetAutomation& sheets) const {
        const Host& h = platform.host;
        return Host{h.dialogs, h.clipboard, h.help, h.sound,  h.shell,
                    h.clock,   h.memory,    sheets, h.options, h.printers, h.AppDir, h.ProgramDir};
    }
    const QStringList& calls() const { return platform.automation.calls; }
    bool called(const QString& call) const { return calls().contains(call); }

    TempDir dir;
    FakePlatform platform{dir.path()};
    TXlsStringGrid grid{platform.host};
};

} // namespace

TEST_F(CopyExcelTest, NoDataTouchesNoSpreadsheet) {
    fill(0);
    platform.dialogs.expectMessage(Dialogs::Box::Error, kNoData, Dialogs::Ok, Dialogs::Ok);
    EXPECT_EQ(grid.CopyExcel(), 2);
    grid.ShowErrDlg = false;
    EXPECT_EQ(grid.CopyExcel(), 2); // silently
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(CopyExcelTest, RangesFollowTheHeaderChoice) {
    fill(9);
    grid.ColumnName = false;
    grid.CellBorderWeight = bwThin;
    grid.CellTitleColor = QColor(255, 0, 0);
    EXPECT_EQ(grid.CopyExcel(), 1);
    EXPECT_TRUE(called("app.ActiveSheet.Cells(1,1).PasteSpecial"));
    EXPECT_TRUE(called("app.ActiveSheet.Range(A1:H9).Borders.Weight = 2"));
    EXPECT_TRUE(called("app.ActiveSheet.Range(A1:H9).Borders.Color = 0")); // black
    EXPECT_FALSE(calls().join('\n').contains("Interior")); // no title row without the header

    platform.automation.calls.clear();
    grid.ColumnName = true;
    grid.CellColor = QColor(0, 0, 255);
    EXPECT_EQ(grid.CopyExcel(), 1);
    EXPECT_TRUE(called("app.ActiveSheet.Range(A1:H10).Interior.Color = 16711680")); // blue
    EXPECT_TRUE(called("app.ActiveSheet.Range(A1:H1).Interior.Color = 255"));       // red
    EXPECT_EQ(platform.clipboard.text().count(QStringLiteral("\r\n")), 10);
}

TEST_F(CopyExcelTest, EverythingSentInOrder) {
    fill(2);
    platform.automation.workbookNames = {"Book1", "Password Lists", "Password Lists(2)"};
    grid.SheetName = QStringLiteral("Password Lists");
    grid.setStartCol(27);
    grid.CellFont = QFont(QStringLiteral("MS UI Gothic"));
    grid.CellFont.setPointSize(9);
    grid.CellFont.setBold(true);
    grid.CellFont.setUnderline(true);
    grid.CellBorderWeight = bwMedium;
    grid.PageOrientation = xlLandscape;
    EXPECT_EQ(grid.CopyExcel(), 1);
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
    EXPECT_EQ(calls(), expected);
}

TEST_F(CopyExcelTest, FailuresAndHowTheWorkbookCloses) {
    fill(1);
    grid.ShowErrDlg = false;
    // Not installed: said whatever ShowErrDlg says.
    platform.automation.canStart = false;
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
    EXPECT_EQ(grid.CopyExcel(), -2);
    EXPECT_FALSE(called("app.Quit"));
    EXPECT_TRUE(called("app.Application.ActiveWorkbook.Close"));
    platform.automation.calls.clear();
    EXPECT_EQ(grid.CopyExcel(), 1);
    EXPECT_EQ(calls().back(), QStringLiteral("app.WindowState = 1"));
    EXPECT_FALSE(called("CreateOleObject(Excel.Application)"));
}

// The in-program spreadsheet writes a real .xlsx: the cells, the sheet name, the borders.
TEST_F(CopyExcelTest, WritesARealWorkbook) {
    fill(3);
    grid.Cells.setCell(1, 2, cp932::fromUtf8("ﾊﾟｽﾜｰﾄﾞ 日本語"));
    grid.ColumnName = true;
    grid.SheetName = QStringLiteral("Password Lists");
    grid.CellBorderWeight = bwThick;
    grid.CellBorderColor = Qt::gray;
    std::vector<std::filesystem::path> opened;
    std::filesystem::path file;
    {
        SheetAutomation sheets(platform.clipboard, dir / "run",
                               [&](const std::filesystem::path& f) {
                                   opened.push_back(f);
                                   return true;
                               });
        Host real = withSheets(sheets);
        TXlsStringGrid copying(real);
        copying.Cells = grid.Cells;
        copying.ColumnName = true;
        copying.SheetName = grid.SheetName;
        copying.CellBorderWeight = bwThick;
        copying.CellBorderColor = Qt::gray;
        ASSERT_EQ(copying.CopyExcel(), 1);
        ASSERT_EQ(opened.size(), 1u);
        file = opened[0];
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(modeOf(file), 0600u);

        const auto part = [&](const char* name) { return xlsxPart(file, name); };
        EXPECT_TRUE(part("xl/workbook.xml").contains(QStringLiteral("name=\"Password Lists\"")));
        const QString strings = part("xl/sharedStrings.xml");
        for (const char* text : {"H0", "H7", "r1c0", "r3c7", "ﾊﾟｽﾜｰﾄﾞ 日本語"})
            EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
        EXPECT_TRUE(part("xl/styles.xml").contains(QStringLiteral("style=\"thick\"")));
        EXPECT_TRUE(part("xl/worksheets/sheet1.xml").contains(QStringLiteral("<c r=\"H4\"")));

        // Anything the copy does not send is refused.
        const AutoRef app = sheets.GetActiveOleObject(QStringLiteral("Excel.Application"));
        EXPECT_THROW(app->invoke(QStringLiteral("Calculate")), AutomationError);
        EXPECT_THROW(sheets.CreateOleObject(QStringLiteral("Word.Application")),
                     AutomationStartError);
    }
    EXPECT_FALSE(std::filesystem::exists(file)); // the clear copy goes with the program
}

// Cells a sheet cannot hold (too long, beyond column XFD) are found before anything starts:
// said with how many and the first of them, nothing sent, the clipboard left alone.
TEST_F(CopyExcelTest, CellsASheetCannotHold) {
    const std::string tooLong(32768, 'a');
    const QString stop = QStringLiteral("表計算ｿﾌﾄへのコピーを中止しました。");
    const QString beyond = QStringLiteral(
        "表計算ｿﾌﾄのシート（1,048,576行・16,384列まで）に収まらないセルが9個あります。");
    const QString long1 =
        QStringLiteral("1つのセルに入る文字数（32,767文字）を超えるセルが1個あります。");
    struct Case {
        const char* name;
        bool columnName;
        unsigned short startCol;
        bool longCell; // at the grid's column 1, row 2
        QString text;
    } cases[] = {
        {"too long", true, 1, true,
         long1 + "\r\n最初は表の3行目・2列目のセル（シートのB3）です。\r\n" + stop},
        {"too long, no header", false, 1, true,
         long1 + "\r\n最初は表の2行目・2列目のセル（シートのB2）です。\r\n" + stop},
        {"beyond XFD", true, 16380, false,
         beyond + "\r\n最初は表の1行目・6列目のセル（シートのXFE1）です。\r\n" + stop},
        {"both", true, 16380, true,
         beyond + "\r\n" + long1 + "\r\n最初は表の1行目・6列目のセル（シートのXFE1）です。\r\n" +
             stop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(2);
        if (c.longCell) grid.Cells.setCell(1, 2, tooLong);
        grid.ColumnName = c.columnName;
        grid.setStartCol(c.startCol);
        platform.dialogs.expectMessage(Dialogs::Box::Error, c.text, Dialogs::Ok, Dialogs::Ok);
        EXPECT_EQ(grid.CopyExcel(), -4);
        EXPECT_TRUE(platform.dialogs.done());
        EXPECT_TRUE(calls().isEmpty());
        EXPECT_EQ(platform.clipboard.writes, 0);
    }
    grid.ShowErrDlg = false;
    EXPECT_EQ(grid.CopyExcel(), -4); // silently
    // The last column on XFD fits.
    grid.Cells.setCell(1, 2, "short");
    grid.setStartCol(16384 - 7);
    EXPECT_EQ(grid.CopyExcel(), 1);
}

// The sheet name as spreadsheet programs take it, with the suffix rule within 31 characters;
// a name of which nothing is left leaves the sheet its own.
TEST_F(CopyExcelTest, SheetNamesASpreadsheetTakes) {
    const QString family = QStringLiteral("Password Lists of the Family 2026"); // 33
    struct Case {
        QString wanted;
        QStringList workbooks;
        QString name; // empty: not renamed
    } cases[] = {
        {"Q1/Q2: [pw]?", {"Book1"}, "Q1_Q2_ _pw__"},
        {"'Konten\\Bank*'", {"Book1"}, "Konten_Bank_"},
        {family, {"Book1"}, "Password Lists of the Family 20"},
        {family, {"Password Lists of the Family 20"}, "Password Lists of the Family(2)"},
        {family,
         {"Password Lists of the Family 20", "Password Lists of the Family(2)"},
         "Password Lists of the Fam(2)(3)"},
        {"''", {"Book1"}, ""},
    };
    fill(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted.toStdString());
        platform.automation.calls.clear();
        platform.automation.workbookNames = c.workbooks;
        grid.SheetName = c.wanted;
        EXPECT_EQ(grid.CopyExcel(), 1);
        const QStringList named = calls().filter(QStringLiteral("app.ActiveSheet.Name = "));
        if (c.name.isEmpty()) {
            EXPECT_TRUE(named.isEmpty());
        } else {
            EXPECT_EQ(named, QStringList{"app.ActiveSheet.Name = " + c.name});
        }
        EXPECT_TRUE(called("app.ActiveSheet.PageSetup.CenterHeader = &A"));
    }
}

// No program opens the workbook: said with the file's full path (whatever ShowErrDlg says),
// not success; the instance this call started is quit.
TEST_F(CopyExcelTest, NoProgramToShowTheWorkbook) {
    fill(1);
    grid.ShowErrDlg = false;
    const std::filesystem::path file = "/run/user/1000/vaultrix/Book1.xlsx";
    platform.automation.notShown = file;
    platform.dialogs.expectMessage(Dialogs::Box::Error, notOpened(file), Dialogs::Ok, Dialogs::Ok);
    EXPECT_EQ(grid.CopyExcel(), -5);
    EXPECT_EQ(calls().mid(calls().size() - 3),
              QStringList({"app.Visible = True", "app.DisplayAlerts = False", "app.Quit"}));
}

// The real spreadsheet refuses what a sheet cannot hold before anything changes, and leaves
// no file when it cannot write one; a copy that does not fit writes nothing at all.
TEST_F(CopyExcelTest, RealWorkbookRefusesWhatASheetCannotHold) {
    const auto folder = dir / "run";
    int opened = 0;
    SheetAutomation sheets(platform.clipboard, folder, [&](const std::filesystem::path&) {
        ++opened;
        return true;
    });
    Host real = withSheets(sheets);
    TXlsStringGrid copying(real);
    fill(2);
    copying.Cells = grid.Cells;
    copying.Cells.setCell(1, 2, std::string(32768, 'a'));
    platform.dialogs.expectMessage(
        Dialogs::Box::Error,
        QStringLiteral("1つのセルに入る文字数（32,767文字）を超えるセルが1個あります。\r\n"
                       "最初は表の3行目・2列目のセル（シートのB3）です。\r\n"
                       "表計算ｿﾌﾄへのコピーを中止しました。"),
        Dialogs::Ok, Dialogs::Ok);
    EXPECT_EQ(copying.CopyExcel(), -4);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(filesIn(folder).empty());

    // The object model on its own.
    const AutoRef app = sheets.CreateOleObject(QStringLiteral("Excel.Application"));
    app->invoke(QStringLiteral("Workbooks")).object()->invoke(QStringLiteral("Add"));
    const AutoRef sheet = app->invoke(QStringLiteral("ActiveSheet")).object();
    const auto cells = [&](int row, int col) {
        return sheet->invoke(QStringLiteral("Cells"), {row, col}).object();
    };
    for (const char* name : {"a/b", "'a", "a'", "[x]", "", "1234567890123456789012345678901X"})
        EXPECT_THROW(sheet->put(QStringLiteral("Name"), name), AutomationError) << name;
    EXPECT_THROW(cells(1048577, 1), AutomationError);
    EXPECT_THROW(cells(1, 16385), AutomationError);
    EXPECT_THROW(sheet->invoke(QStringLiteral("Range"), {"A1:XFE1"}), AutomationError);
    EXPECT_THROW(sheet->invoke(QStringLiteral("Range"), {"A1048577"}), AutomationError);
    platform.clipboard.setText(QStringLiteral("first\t\r\nsecond\t\r\n"));
    EXPECT_THROW(cells(1048576, 1)->invoke(QStringLiteral("PasteSpecial")), AutomationError);
    platform.clipboard.setText(QStringLiteral("x\ty\t\r\n"));
    EXPECT_THROW(cells(1, 16384)->invoke(QStringLiteral("PasteSpecial")), AutomationError);
    platform.clipboard.setText(QStringLiteral("ok\t") + QString(32768, QLatin1Char('a')) +
                               "\t\r\n");
    EXPECT_THROW(cells(1, 1)->invoke(QStringLiteral("PasteSpecial")), AutomationError);
    app->put(QStringLiteral("Visible"), true); // nothing of the refused pastes in it
    ASSERT_EQ(opened, 1);
    const std::vector<std::filesystem::path> written = filesIn(folder);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_FALSE(xlsxPart(written[0], "xl/worksheets/sheet1.xml").contains("<c "));

    // Written directly: refused, and no file left.
    SheetAutomation::Workbook book;
    book.cells[{1, 1}] = QString(32768, QLatin1Char('a'));
    EXPECT_THROW(SheetAutomation::writeXlsx(book, dir / "long.xlsx"), AutomationError);
    book.cells = {{{1048577, 1}, QStringLiteral("low")}};
    EXPECT_THROW(SheetAutomation::writeXlsx(book, dir / "low.xlsx"), AutomationError);
    book.cells = {{{1, 1}, QStringLiteral("fine")}};
    book.sheetName = QStringLiteral("a/b");
    EXPECT_THROW(SheetAutomation::writeXlsx(book, dir / "name.xlsx"), AutomationError);
    for (const char* name : {"long.xlsx", "low.xlsx", "name.xlsx"})
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
}

// A sheet name with characters a workbook cannot take is cleaned before it is sent: the
// workbook is written under the cleaned name, and no blank workbook is left behind.
TEST_F(CopyExcelTest, RealWorkbookWithACleanedSheetName) {
    const auto folder = dir / "run";
    std::vector<std::filesystem::path> opened;
    {
        SheetAutomation sheets(platform.clipboard, folder, [&](const std::filesystem::path& f) {
            opened.push_back(f);
            return true;
        });
        Host real = withSheets(sheets);
        TXlsStringGrid copying(real);
        fill(2);
        copying.Cells = grid.Cells;
        copying.SheetName = QStringLiteral("'Q1/Q2: [pw]?'");
        ASSERT_EQ(copying.CopyExcel(), 1);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(filesIn(folder), opened);
        EXPECT_TRUE(xlsxPart(opened[0], "xl/workbook.xml")
                        .contains(QStringLiteral("name=\"Q1_Q2_ _pw__\"")));
    }
    EXPECT_TRUE(filesIn(folder).empty());
}

// No program opens the workbook (the offscreen platform opens nothing, as a desktop without
// a spreadsheet program): the user is told where the file is, and it stays there, whole and
// untouched by later copies, until the spreadsheet object (the program) goes.
TEST_F(CopyExcelTest, RealWorkbookThatNothingOpens) {
    const auto folder = dir / "run";
    std::vector<std::filesystem::path> kept;
    {
        SheetAutomation sheets(platform.clipboard, folder, &QtShell::openFile);
        Host real = withSheets(sheets);
        TXlsStringGrid copying(real);
        fill(2);
        copying.Cells = grid.Cells;
        for (const char* name : {"Book1.xlsx", "Book1 (2).xlsx"}) {
            platform.dialogs.expectMessage(Dialogs::Box::Error, notOpened(folder / name),
                                           Dialogs::Ok, Dialogs::Ok);
            EXPECT_EQ(copying.CopyExcel(), -5);
            EXPECT_TRUE(platform.dialogs.done());
            copying.Cells.setCell(0, 1, "changed");
        }
        kept = filesIn(folder);
        ASSERT_EQ(kept, (std::vector<std::filesystem::path>{folder / "Book1 (2).xlsx",
                                                            folder / "Book1.xlsx"}));
        EXPECT_EQ(modeOf(kept[1]), 0600u);
        EXPECT_TRUE(xlsxPart(kept[1], "xl/sharedStrings.xml").contains("r1c0"));
        EXPECT_TRUE(xlsxPart(kept[0], "xl/sharedStrings.xml").contains("changed"));

        // A file that another copy of the program made is not taken either.
        writeBytes(folder / "Book1 (3).xlsx", "theirs");
        platform.dialogs.expectMessage(Dialogs::Box::Error, notOpened(folder / "Book1 (4).xlsx"),
                                       Dialogs::Ok, Dialogs::Ok);
        EXPECT_EQ(copying.CopyExcel(), -5);
        EXPECT_EQ(readBytes(folder / "Book1 (3).xlsx"), "theirs");
    }
    for (const auto& file : kept)
        EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(folder / "Book1 (3).xlsx"));
}

// The parts of a workbook are staged in files of its own folder (the user's private runtime
// folder), never in the system's temporary folder, which is on disk: nothing of a copy is
// made in TMPDIR (or TMP) while it is written, and everything made beside it is gone after.
TEST_F(CopyExcelTest, StagesTheWorkbookInItsOwnFolder) {
    const auto folder = dir / "run";
    const auto temporary = dir / "tmp";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(temporary);
    const ScopedEnv tmpdir("TMPDIR", temporary.string());
    const ScopedEnv tmp("TMP", temporary.string());
    Watch inTemporary(temporary), inFolder(folder);

    SheetAutomation::Workbook book;
    book.cells[{1, 1}] = QStringLiteral("secret");
    SheetAutomation::writeXlsx(book, folder / "Book1.xlsx");

    EXPECT_EQ(inTemporary.made(), std::vector<std::string>{});
    EXPECT_TRUE(filesIn(temporary).empty());
    const std::vector<std::string> staged = inFolder.made();
    EXPECT_GT(staged.size(), 1u); // the parts, then the workbook
    EXPECT_EQ(filesIn(folder), std::vector<std::filesystem::path>{folder / "Book1.xlsx"});
    EXPECT_TRUE(xlsxPart(folder / "Book1.xlsx", "xl/sharedStrings.xml").contains("secret"));
}

// Without a private folder for the workbook (the runtime folder is unknown or not the user's
// alone), the copy does nothing at all and says why, whatever ShowErrDlg says: nothing is
// sent, the clipboard is left alone, and no file is written anywhere.
TEST_F(CopyExcelTest, NoPrivateFolderWritesNothing) {
    fill(2);
    grid.ShowErrDlg = false;
    platform.automation.noFolder = "no folder";
    platform.dialogs.expectMessage(Dialogs::Box::Error, noFolder("no folder"), Dialogs::Ok,
                                   Dialogs::Ok);
    EXPECT_EQ(grid.CopyExcel(), -6);
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_EQ(calls(), QStringList({"GetActiveOleObject(Excel.Application)",
                                    "CreateOleObject(Excel.Application)"}));
    EXPECT_EQ(platform.clipboard.writes, 0);

    // The real spreadsheet, as the program makes it when XDG_RUNTIME_DIR is unset.
    const std::vector<std::filesystem::path> before = filesIn(dir.path());
    int opened = 0;
    const RuntimeFolder runtime = privateRuntimeFolder(nullptr);
    ASSERT_FALSE(runtime);
    SheetAutomation sheets(platform.clipboard, runtime.path,
                           [&](const std::filesystem::path&) {
                               ++opened;
                               return true;
                           },
                           runtime.refusal);
    Host real = withSheets(sheets);
    TXlsStringGrid copying(real);
    copying.Cells = grid.Cells;
    copying.ShowErrDlg = false;
    platform.dialogs.expectMessage(
        Dialogs::Box::Error,
        noFolder(QStringLiteral("環境変数XDG_RUNTIME_DIRが設定されていません。")), Dialogs::Ok,
        Dialogs::Ok);
    EXPECT_EQ(copying.CopyExcel(), -6);
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(platform.clipboard.writes, 0);
    EXPECT_EQ(filesIn(dir.path()), before);
    EXPECT_THROW(sheets.GetActiveOleObject(QStringLiteral("Excel.Application")), AutomationError);
}
