// The grid component on its own: its CSV file operations, clipboard copy, row moves and
// messages, with their result codes.

#include "gui/table/TableGrid.h"

#include "gui/platform/QtClipboard.h"

#include "FakePlatform.h"
#include "TestFiles.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

namespace {

const QString kNoFile =
    QStringLiteral("CSVファイル名が指定されていないか、指定されたファイルが存在しません。");

class TableGridTest : public testing::Test {
protected:
    TableGridTest() {
        // Two columns and a single row with no fixed columns; that row is row 0, which the model
        // leaves out, so each test starts with no data rows until it raises the row count.
        grid.Cells.setColCount(2);
        grid.Cells.setRowCount(1);
        grid.Cells.setFixedCols(0);
    }
    void expectError(const QString& text) {
        platform.dialogs.expectMessage(Dialogs::Box::Error, text, Dialogs::Ok, Dialogs::Ok);
    }

    TempDir dir;
    // Members start in declaration order, so dir must come before platform, which is built from
    // its path, and platform before grid, which takes platform.host.
    FakePlatform platform{dir.path()};
    TableGrid grid{platform.host};
};

} // namespace

TEST_F(TableGridTest, CsvFilesInAndOut) {
    EXPECT_TRUE(grid.ColumnName);
    EXPECT_TRUE(grid.ExtendRows);
    // No file name, or no such file: the message, -1, nothing changes.
    expectError(kNoFile);
    // CSVFileName starts empty, which is the first of the two failing cases.
    EXPECT_EQ(grid.GetCommaText(), -1);
    grid.CSVFileName = dir / "missing.csv";
    expectError(kNoFile);
    EXPECT_EQ(grid.GetCommaText(), -1);
    grid.CSVFileName.clear();
    expectError(kNoFile);
    EXPECT_EQ(grid.SetCommaText(), -1);
    // The fake dialogs are checked against the three messages queued above.
    EXPECT_TRUE(platform.dialogs.done());

    // Said nothing with ShowErrDlg off; the code is the same.
    grid.ShowErrDlg = false;
    EXPECT_EQ(grid.GetCommaText(), -1);
    EXPECT_EQ(grid.SetCommaText(), -1);
    grid.ShowErrDlg = true;

    // Two CRLF records: "a" and "b" with spaces around them, then a quoted field holding a comma
    // and doubled quotes, followed by an empty field.
    writeBytes(dir / "in.csv", "a, b \r\n\"c,\"\"d\"\"\",\r\n");
    grid.CSVFileName = dir / "in.csv";
    EXPECT_EQ(grid.GetCommaText(), 0);
    // Row 0 is kept for the column names, so two records make three rows, while the model shows
    // only the two data rows.
    ASSERT_EQ(grid.Cells.RowCount(), 3);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.model()->index(1, 0).data().toString(), QStringLiteral("c,\"d\""));
    // cell takes the column, then the row; the spaces around b are dropped on reading.
    EXPECT_EQ(grid.Cells.cell(1, 1), "b");
    // The trailing comma gives an empty second field rather than a missing one.
    EXPECT_EQ(grid.Cells.cell(1, 2), "");

    grid.CSVFileName = dir / "out.csv";
    EXPECT_EQ(grid.SetCommaText(), 0);
    // The trimmed values are written plain, the field with a comma and quotes is quoted again with
    // its quotes doubled, and the empty field keeps its trailing comma.
    EXPECT_EQ(readBytes(dir / "out.csv"), "a,b\r\n\"c,\"\"d\"\"\",\r\n");
}

TEST_F(TableGridTest, CopiesToTheRealClipboard) {
    QtClipboard clipboard;
    Host host = platform.host;
    // The same host with only the clipboard swapped for the system one, so the copy can be read
    // back through QApplication.
    Host real{host.dialogs, clipboard,     host.help,   host.sound,
              host.shell,   host.clock,    host.memory, host.spreadsheet,
              host.options, host.printers, host.AppDir, host.ProgramDir};
    TableGrid copying(real);
    copying.Cells.setColCount(2);
    copying.Cells.setFixedCols(0);
    copying.Cells.setRowCount(1);
    copying.ColumnName = false;
    // With ColumnName off and only row 0, there is nothing to copy: the message, result 2, and the
    // clipboard keeps its earlier text.
    expectError(QStringLiteral("グリッド内に、コピーするデータがありません。"));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_EQ(copying.CopyClipboard(), 2);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    // Rows 1 and 2 are data; row 0 is not copied because ColumnName is off.
    copying.Cells.setRowCount(3);
    copying.Cells.setCell(0, 1, "a");
    copying.Cells.setCell(1, 1, "b");
    copying.Cells.setCell(0, 2, "c");
    EXPECT_EQ(copying.CopyClipboard(), 1);
    // Every cell, the last included, is followed by a tab and each row ends in CRLF; the unset
    // cell at column 1, row 2 gives an empty field.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\tb\t\r\nc\t\t\r\n"));
}

TEST_F(TableGridTest, RowMovesAndTheirMessages) {
    grid.Cells.setRowCount(3);
    grid.Cells.setCell(0, 1, "one");
    grid.Cells.setCell(0, 2, "two");
    grid.refresh();
    // Row 1 is the first data row, so moving up from it is refused.
    grid.setRow(1);
    expectError(QStringLiteral("先頭行なので上に移動できません。"));
    EXPECT_EQ(grid.MoveUp(), -1);
    EXPECT_EQ(grid.MoveDown(), 0);
    // The current row follows the moved row from 1 to 2, and "one" is now the model's second row.
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.model()->index(1, 0).data().toString(), QStringLiteral("one"));
    grid.ShowErrDlg = false;
    EXPECT_EQ(grid.MoveDown(), -1); // silently
    // Row 2 is the last row, so down fails; moving up returns "one" to row 1 of Cells as well, so
    // a move changes the cells and not only the model.
    EXPECT_EQ(grid.MoveUp(), 0);
    EXPECT_EQ(grid.Cells.cell(0, 1), "one");
}

TEST_F(TableGridTest, StartRowAndColumnRefuseZeroAlways) {
    grid.ShowErrDlg = false; // this message shows all the same
    grid.setStartCol(7);
    expectError(QStringLiteral("1以上の整数を入力してください。"));
    // 0 is refused and the earlier 7 stays.
    grid.setStartCol(0);
    EXPECT_EQ(grid.StartCol(), 7);
    expectError(QStringLiteral("1以上の整数を入力してください。"));
    grid.setStartRow(0);
    // The refused 0 leaves the starting value of 1.
    EXPECT_EQ(grid.StartRow(), 1);
    grid.setStartRow(65535);
    EXPECT_EQ(grid.StartRow(), 65535);
    EXPECT_TRUE(platform.dialogs.done());
}
