// The grid's copy into a spreadsheet: the workbook it describes (on the recording fake), and a
// real .xlsx written and opened by the program's spreadsheet.

#include "gui/spreadsheet/DesktopSpreadsheet.h"
#include "gui/table/TableGrid.h"

#include "core/files/RunFolder.h"
#include "core/text/Cp932.h"
#include "gui/platform/QtShell.h"

#include "FakePlatform.h"
#include "TestFiles.h"

#include <QProcess>

#include <algorithm>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using Row = std::vector<std::string>;

const QString kNoData = QStringLiteral("グリッド内に、コピーするデータがありません。");
const QString kFailed = QStringLiteral("ＯＬＥ実行中にエラーが発生しました。");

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

// The program's spreadsheet writing into `folder`, and the files it opened.
struct Opened {
    explicit Opened(const std::filesystem::path& folder)
        : spreadsheet(folder, [this](const std::filesystem::path& f) {
              files.push_back(f);
              return true;
          }) {}
    std::vector<std::filesystem::path> files;
    DesktopSpreadsheet spreadsheet;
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
    // The platform's services with another spreadsheet instead of the recording one.
    Host with(Spreadsheet& spreadsheet) const {
        const Host& h = platform.host;
        return Host{h.dialogs, h.clipboard, h.help,    h.sound,    h.shell,  h.clock,
                    h.memory,  spreadsheet, h.options, h.printers, h.AppDir, h.ProgramDir};
    }
    const std::vector<worksheet::Workbook>& books() const { return platform.spreadsheet.books; }

    TempDir dir;
    FakePlatform platform{dir.path()};
    TableGrid grid{platform.host};
};

} // namespace

TEST_F(CopyExcelTest, NoDataTouchesNoSpreadsheet) {
    fill(0);
    platform.dialogs.expectMessage(Dialogs::Box::Error, kNoData, Dialogs::Ok, Dialogs::Ok);
    EXPECT_EQ(grid.CopyExcel(), 2);
    grid.ShowErrDlg = false;
    EXPECT_EQ(grid.CopyExcel(), 2); // silently
    EXPECT_EQ(platform.spreadsheet.handed, 0);
}

// The table is the header row (with ColumnName) and the data rows, from column StartData; the
// fill and the borders cover it, the title fill its first row only when that is the header.
// None of it goes through the clipboard.
TEST_F(CopyExcelTest, TheTableFollowsTheHeaderChoice) {
    fill(9);
    grid.ColumnName = false;
    grid.CellBorderWeight = bwThin;
    grid.CellTitleColor = QColor(255, 0, 0);
    EXPECT_EQ(grid.CopyExcel(), 1);
    ASSERT_EQ(books().size(), 1u);
    const worksheet::Workbook& plain = books()[0];
    EXPECT_EQ(plain.row, 1);
    EXPECT_EQ(plain.column, 1);
    ASSERT_EQ(plain.cells.size(), 9u); // A1:H9
    EXPECT_EQ(plain.cells[0],
              Row({"r1c0", "r1c1", "r1c2", "r1c3", "r1c4", "r1c5", "r1c6", "r1c7"}));
    EXPECT_EQ(plain.cells[8],
              Row({"r9c0", "r9c1", "r9c2", "r9c3", "r9c4", "r9c5", "r9c6", "r9c7"}));
    EXPECT_EQ(plain.border, worksheet::Border::Thin);
    EXPECT_EQ(plain.borderColour, 0x000000u); // black
    EXPECT_EQ(plain.fill, std::nullopt);
    EXPECT_EQ(plain.titleFill, std::nullopt); // no title row without the header

    grid.ColumnName = true;
    grid.CellColor = QColor(0, 0, 255);
    EXPECT_EQ(grid.CopyExcel(), 1);
    ASSERT_EQ(books().size(), 2u);
    const worksheet::Workbook& titled = books()[1];
    ASSERT_EQ(titled.cells.size(), 10u); // A1:H10
    EXPECT_EQ(titled.cells[0], Row({"H0", "H1", "H2", "H3", "H4", "H5", "H6", "H7"}));
    EXPECT_EQ(titled.cells[9][7], "r9c7");
    EXPECT_EQ(titled.fill, 0x0000FFu);      // blue
    EXPECT_EQ(titled.titleFill, 0xFF0000u); // red

    grid.StartData = 6;
    EXPECT_EQ(grid.CopyExcel(), 1);
    ASSERT_EQ(books().size(), 3u);
    EXPECT_EQ(books()[2].cells[0], Row({"H6", "H7"}));
    EXPECT_EQ(books()[2].cells[9], Row({"r9c6", "r9c7"}));
    EXPECT_EQ(platform.clipboard.writes, 0);
}

// Every property of the grid reaches the workbook: the place, the font, the borders, the
// sheet name and the page header showing it, the fitted widths (characters, not bytes), the
// orientation; the text as UTF-8.
TEST_F(CopyExcelTest, EverythingDescribed) {
    fill(2);
    grid.Cells.setCell(1, 2, cp932::fromUtf8("ﾊﾟｽﾜｰﾄﾞ 日本語"));
    grid.SheetName = QStringLiteral("Password Lists");
    grid.setStartRow(3);
    grid.setStartCol(27);
    grid.CellFont = QFont(QStringLiteral("MS UI Gothic"));
    grid.CellFont.setPointSize(9);
    grid.CellFont.setBold(true);
    grid.CellFont.setUnderline(true);
    grid.CellFontColor = QColor(0x33, 0x66, 0x99);
    grid.CellBorderWeight = bwMedium;
    grid.PageOrientation = xlLandscape;
    EXPECT_EQ(grid.CopyExcel(), 1);
    ASSERT_EQ(books().size(), 1u);
    const worksheet::Workbook& book = books()[0];
    EXPECT_EQ(book.sheetName, "Password Lists");
    EXPECT_EQ(book.centreHeader, "&A");
    EXPECT_EQ(book.row, 3);
    EXPECT_EQ(book.column, 27); // AA
    ASSERT_EQ(book.cells.size(), 3u);
    EXPECT_EQ(book.cells[2][1], "ﾊﾟｽﾜｰﾄﾞ 日本語");
    const double four = 4 * 1.2 + 2, eleven = 11 * 1.2 + 2; // "r1c0", the Japanese text
    EXPECT_EQ(book.widths, std::vector<double>({four, eleven, four, four, four, four, four, four}));
    EXPECT_EQ(book.font.name, "MS UI Gothic");
    EXPECT_EQ(book.font.size, 9);
    EXPECT_EQ(book.font.colour, 0x336699u);
    EXPECT_TRUE(book.font.bold);
    EXPECT_FALSE(book.font.italic);
    EXPECT_TRUE(book.font.underline);
    EXPECT_FALSE(book.font.strikeout);
    EXPECT_EQ(book.border, worksheet::Border::Medium);
    EXPECT_EQ(book.borderColour, 0x000000u);
    EXPECT_EQ(book.fill, std::nullopt);
    EXPECT_EQ(book.orientation, worksheet::Orientation::Landscape);

    // Without fitting, the columns keep the sheet's width; the other font attributes.
    grid.AutoFit = false;
    grid.CellFont.setBold(false);
    grid.CellFont.setItalic(true);
    grid.CellFont.setUnderline(false);
    grid.CellFont.setStrikeOut(true);
    grid.CellBorderWeight = bwHairline;
    grid.CellBorderColor = Qt::gray;
    grid.PageOrientation = xlPortrait;
    EXPECT_EQ(grid.CopyExcel(), 1);
    ASSERT_EQ(books().size(), 2u);
    const worksheet::Workbook& other = books()[1];
    EXPECT_TRUE(other.widths.empty());
    EXPECT_FALSE(other.font.bold);
    EXPECT_TRUE(other.font.italic);
    EXPECT_FALSE(other.font.underline);
    EXPECT_TRUE(other.font.strikeout);
    EXPECT_EQ(other.border, worksheet::Border::Hair);
    EXPECT_EQ(other.borderColour, 0xA0A0A4u); // Qt's gray
    EXPECT_EQ(other.orientation, worksheet::Orientation::Portrait);
}

// A workbook that cannot be written: said only with ShowErrDlg, not success, and no file left.
TEST_F(CopyExcelTest, AWorkbookThatCannotBeWritten) {
    fill(1);
    grid.ShowErrDlg = false;
    platform.spreadsheet.cannotWrite = true;
    EXPECT_EQ(grid.CopyExcel(), -2);
    grid.ShowErrDlg = true;
    platform.dialogs.expectMessage(Dialogs::Box::Error, kFailed, Dialogs::Ok, Dialogs::Ok);
    EXPECT_EQ(grid.CopyExcel(), -2);
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_TRUE(books().empty());

    // The program's spreadsheet whose folder is not one (a file stands in its place).
    writeBytes(dir / "run", "not a folder");
    Opened real(dir / "run");
    Host host = with(real.spreadsheet);
    TableGrid copying(host);
    copying.Cells = grid.Cells;
    platform.dialogs.expectMessage(Dialogs::Box::Error, kFailed, Dialogs::Ok, Dialogs::Ok);
    EXPECT_EQ(copying.CopyExcel(), -2);
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_TRUE(real.files.empty());
    EXPECT_EQ(readBytes(dir / "run"), "not a folder");
}

// The program's spreadsheet writes a real .xlsx: the cells, the sheet name, the borders; the
// file goes with the spreadsheet (the program).
TEST_F(CopyExcelTest, WritesARealWorkbook) {
    fill(3);
    grid.Cells.setCell(1, 2, cp932::fromUtf8("ﾊﾟｽﾜｰﾄﾞ 日本語"));
    std::filesystem::path file;
    {
        Opened real(dir / "run");
        Host host = with(real.spreadsheet);
        TableGrid copying(host);
        copying.Cells = grid.Cells;
        copying.ColumnName = true;
        copying.SheetName = QStringLiteral("Password Lists");
        copying.CellBorderWeight = bwThick;
        copying.CellBorderColor = Qt::gray;
        ASSERT_EQ(copying.CopyExcel(), 1);
        ASSERT_EQ(real.files.size(), 1u);
        file = real.files[0];
        EXPECT_EQ(file, dir / "run" / "Book1.xlsx");
        EXPECT_EQ(modeOf(file), 0600u);

        const auto part = [&](const char* name) { return xlsxPart(file, name); };
        EXPECT_TRUE(part("xl/workbook.xml").contains(QStringLiteral("name=\"Password Lists\"")));
        const QString strings = part("xl/sharedStrings.xml");
        for (const char* text : {"H0", "H7", "r1c0", "r3c7", "ﾊﾟｽﾜｰﾄﾞ 日本語"})
            EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
        EXPECT_TRUE(part("xl/styles.xml").contains(QStringLiteral("style=\"thick\"")));
        const QString sheet = part("xl/worksheets/sheet1.xml");
        EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"H4\"")));
        EXPECT_TRUE(sheet.contains(QStringLiteral("<oddHeader>&amp;C&amp;A</oddHeader>")));
        EXPECT_EQ(platform.clipboard.writes, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(file)); // the clear copy goes with the program
}

// Cells a sheet cannot hold (too long, beyond column XFD) are found before anything is
// written: said with how many and the first of them, no workbook, the clipboard left alone.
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
        EXPECT_TRUE(books().empty());
        EXPECT_EQ(platform.clipboard.writes, 0);
    }
    grid.ShowErrDlg = false;
    EXPECT_EQ(grid.CopyExcel(), -4); // silently
    // The last column on XFD fits.
    grid.Cells.setCell(1, 2, "short");
    grid.setStartCol(16384 - 7);
    EXPECT_EQ(grid.CopyExcel(), 1);
}

// The sheet name as spreadsheet programs take it, within 31 characters, and the page header
// that shows it; a name of which nothing is left leaves the sheet its own, and without a name
// there is no header.
TEST_F(CopyExcelTest, SheetNamesASpreadsheetTakes) {
    const QString family = QStringLiteral("Password Lists of the Family 2026"); // 33
    struct Case {
        QString wanted;
        std::string name;
        std::string header;
    } cases[] = {
        {"Q1/Q2: [pw]?", "Q1_Q2_ _pw__", "&A"},
        {"'Konten\\Bank*'", "Konten_Bank_", "&A"},
        {family, "Password Lists of the Family 20", "&A"},
        {QStringLiteral("パスワード一覧"), "パスワード一覧", "&A"},
        {"''", "Sheet1", "&A"},
        {"", "Sheet1", ""},
    };
    fill(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted.toStdString());
        grid.SheetName = c.wanted;
        EXPECT_EQ(grid.CopyExcel(), 1);
        ASSERT_FALSE(books().empty());
        EXPECT_EQ(books().back().sheetName, c.name);
        EXPECT_EQ(books().back().centreHeader, c.header);
    }
}

// No program opens the workbook: said with the file's full path (whatever ShowErrDlg says),
// not success; the workbook was written.
TEST_F(CopyExcelTest, NoProgramToShowTheWorkbook) {
    fill(1);
    grid.ShowErrDlg = false;
    const std::filesystem::path file = "/run/user/1000/vaultrix/Book1.xlsx";
    platform.spreadsheet.notOpened = file;
    platform.dialogs.expectMessage(Dialogs::Box::Error, notOpened(file), Dialogs::Ok, Dialogs::Ok);
    EXPECT_EQ(grid.CopyExcel(), -5);
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_EQ(books().size(), 1u);
}

// The program's spreadsheet refuses what a sheet cannot hold: a copy that does not fit
// writes nothing at all.
TEST_F(CopyExcelTest, RealWorkbookRefusesWhatASheetCannotHold) {
    const auto folder = dir / "run";
    Opened real(folder);
    Host host = with(real.spreadsheet);
    TableGrid copying(host);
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
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_TRUE(real.files.empty());
    EXPECT_TRUE(filesIn(folder).empty());
}

// A sheet name with characters a workbook cannot take is cleaned before it is written: the
// workbook is written under the cleaned name, and nothing else is left behind.
TEST_F(CopyExcelTest, RealWorkbookWithACleanedSheetName) {
    const auto folder = dir / "run";
    {
        Opened real(folder);
        Host host = with(real.spreadsheet);
        TableGrid copying(host);
        fill(2);
        copying.Cells = grid.Cells;
        copying.SheetName = QStringLiteral("'Q1/Q2: [pw]?'");
        ASSERT_EQ(copying.CopyExcel(), 1);
        ASSERT_EQ(real.files.size(), 1u);
        EXPECT_EQ(filesIn(folder), real.files);
        EXPECT_TRUE(xlsxPart(real.files[0], "xl/workbook.xml")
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
        DesktopSpreadsheet spreadsheet(folder, &QtShell::openFile);
        Host host = with(spreadsheet);
        TableGrid copying(host);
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

// Without a private folder for the workbook (the runtime folder is unknown or not the user's
// alone), the copy does nothing at all and says why, whatever ShowErrDlg says: no workbook,
// the clipboard left alone, and no file written anywhere.
TEST_F(CopyExcelTest, NoPrivateFolderWritesNothing) {
    fill(2);
    grid.ShowErrDlg = false;
    platform.spreadsheet.noFolder = "no folder";
    platform.dialogs.expectMessage(Dialogs::Box::Error, noFolder("no folder"), Dialogs::Ok,
                                   Dialogs::Ok);
    EXPECT_EQ(grid.CopyExcel(), -6);
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_TRUE(books().empty());
    EXPECT_EQ(platform.clipboard.writes, 0);

    // The program's spreadsheet, as the program makes it when XDG_RUNTIME_DIR is unset.
    const std::vector<std::filesystem::path> before = filesIn(dir.path());
    int opened = 0;
    const RuntimeFolder runtime = privateRuntimeFolder(nullptr);
    ASSERT_FALSE(runtime);
    DesktopSpreadsheet spreadsheet(
        runtime.path,
        [&](const std::filesystem::path&) {
            ++opened;
            return true;
        },
        runtime.refusal);
    Host host = with(spreadsheet);
    TableGrid copying(host);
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
}
