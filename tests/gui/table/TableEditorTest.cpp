// The table editor through its real window: opening from the main window, the columns the
// options choose, the commands of the tool bar and the write-back.

#include "gui/table/TableEditor.h"
#include "gui/widgets/SecretField.h"

#include "CellEditor.h"
#include "GridTexts.h"

#include "gui/main/MainWindow.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/AnsiText.h"
#include "gui/printing/PrinterList.h"
#include "gui/table/TableGrid.h"
#include "gui/widgets/ClickLabel.h"

#include "ProgramTest.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include <sys/stat.h>

using namespace std::string_literals;

namespace {

const std::vector<std::string> kEntries = {
    ansi("Bank,alice,pw-1,https://bank.example,a@example.com,Money,2020/01/01,2020/01/02"),
    ansi("ゲーム,bob,pw-2 ,,b@example.com,Game,2021/05/05,2021/05/06"),
    ansi("shop,carol,pw-3,,,Money,2019/03/03,2019/03/04"),
};

class TableEditorTest : public ProgramTest {
protected:
    TableEditorTest() { startWith(kEntries); }

    // Opens the editor by `open` and works it with `drive`; the editor's result.
    int withEditor(const std::function<void(TableEditor&)>& drive,
                   const std::function<void()>& open = {}) {
        int result = -1;
        platform.dialogs.expectModal([&](QDialog& d) {
            auto& editor = dynamic_cast<TableEditor&>(d);
            editor.show(); // as the modal loop would
            QApplication::setActiveWindow(&editor);
            drive(editor);
            result = editor.result();
            editor.hide();
            return result;
        });
        if (open)
            open();
        else
            main->mnuList->trigger();
        EXPECT_TRUE(platform.dialogs.done());
        return result;
    }
    void expectNotice(const QString& text) {
        platform.dialogs.expectMessage(Dialogs::Box::Notice, text, Dialogs::Ok, Dialogs::Ok);
    }
    void expectDropQuestion(Dialogs::Button answer) {
        platform.dialogs.expectMessage(
            Dialogs::Box::Confirmation,
            QStringLiteral("編集した内容は反映されていません。反映せずに閉じてもよろしいですか？"),
            Dialogs::Yes | Dialogs::No, answer);
    }
    void expectWriteBackQuestion(Dialogs::Button answer = Dialogs::Yes) {
        platform.dialogs.expectMessage(
            Dialogs::Box::Confirmation,
            QStringLiteral("編集したものを反映させますが、よろしいですか？ソートした場合はその通り"
                           "にリストに反映されてます。"),
            Dialogs::Yes | Dialogs::No, answer);
    }
    bool exchangeFilesLeft() const {
        return std::filesystem::exists(dir / "data" / "_temp.vxm") ||
               std::filesystem::exists(dir / "data" / "_data.vx");
    }
};

QStringList headers(const TableGrid& grid) {
    QStringList out;
    for (int c = 0; c < grid.Cells.ColCount(); ++c)
        out << toQString(grid.Cells.cell(c, 0));
    return out;
}

std::vector<std::string> titles(const TableGrid& grid) {
    std::vector<std::string> out;
    for (int r = 1; r < grid.Cells.RowCount(); ++r)
        out.emplace_back(grid.Cells.cell(0, r));
    return out;
}

// Types into the cell at (col, row) of the grid in edit mode as a user does, ended by Enter.
void typeIntoCell(TableGrid& grid, int col, int row, const QString& text) {
    QLineEdit* editor = openCellEditor(grid, col, row);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view stores the text once the key is handled
}

} // namespace

TEST_F(TableEditorTest, OpensWithEveryEntryAndTheChosenColumns) {
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        EXPECT_EQ(e.windowTitle(), QStringLiteral("一括リスト"));
        EXPECT_EQ(grid.Cells.ColCount(), 8);
        EXPECT_EQ(grid.Cells.RowCount(), 4);
        EXPECT_EQ(headers(grid), QStringList({"登録名", " ﾛｸﾞｲﾝ名 ", " ﾊﾟｽﾜｰﾄﾞ ", " URL ",
                                              " ﾒｰﾙｱﾄﾞﾚｽ ", " ｼﾞｬﾝﾙ ", " 登録日 ", " 更新日 "}));
        EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QStringLiteral(" ﾛｸﾞｲﾝ名 "));
        EXPECT_EQ(grid.Cells.cell(2, 2), "pw-2 "); // a trailing space stays
        EXPECT_EQ(e.statusBar->currentMessage(), QStringLiteral("3 件が登録されています..."));
        EXPECT_TRUE(e.btnLineAdd->isEnabled());
        EXPECT_TRUE(e.btnLineDelete->isEnabled());
        EXPECT_FALSE(e.btnDecide->isEnabled()); // until a first change
        EXPECT_TRUE(e.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(grid.CellBorderColor, QColor(0x80, 0x80, 0x80)); // the workbook's borders
        // "見やすく詰める": the window is as wide as the columns and 20 pixels more, but never
        // narrower than its tool bar.
        int total = 0;
        for (int c = 0; c < 8; ++c)
            total += grid.horizontalHeader()->sectionSize(c);
        EXPECT_EQ(e.width(), std::max(total + 20, e.toolBar->sizeHint().width()));
        grid.Cells.setCell(3, 1, std::string(300, 'w')); // a long address widens it
        e.btnAdjustWidth->click();
        total = 0;
        for (int c = 0; c < 8; ++c)
            total += grid.horizontalHeader()->sectionSize(c);
        EXPECT_GT(total + 20, e.toolBar->sizeHint().width());
        EXPECT_EQ(e.width(), total + 20);
        EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 18);
        EXPECT_FALSE(exchangeFilesLeft());
    });
    EXPECT_FALSE(exchangeFilesLeft());

    // Every way to open it.
    for (const std::function<void()>& open :
         {std::function<void()>([&] {
              QApplication::setActiveWindow(main.get());
              main->lsvData->setFocus(); // Ctrl+T where the focus is
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
          }),
          std::function<void()>([&] { main->btnList->click(); }),
          std::function<void()>([&] { emit main->lblList->clicked(); }),
          std::function<void()>([&] { main->mnuPrint->trigger(); })})
        withEditor([](TableEditor& e) { e.btnCancel->click(); }, open);
}

TEST_F(TableEditorTest, HiddenColumnsMakeATableThatIsNotFull) {
    options.listPassword = false;   // the password
    options.listRegistered = false; // the registered date
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        EXPECT_EQ(headers(grid), QStringList({"登録名", " ﾛｸﾞｲﾝ名 ", " URL ", " ﾒｰﾙｱﾄﾞﾚｽ ",
                                              " ｼﾞｬﾝﾙ ", " 更新日 "}));
        EXPECT_EQ(rowTexts(grid.Cells, 1),
                  (std::vector<std::string>{"Bank", "alice", "https://bank.example",
                                            "a@example.com", "Money", "2020/01/02"}));
        EXPECT_FALSE(e.Col[2]->isVisible());
        EXPECT_FALSE(e.Col[6]->isVisible());
        EXPECT_TRUE(e.Col[7]->isVisible());
        EXPECT_FALSE(e.btnLineAdd->isEnabled());
        EXPECT_FALSE(e.btnLineDelete->isEnabled());

        expectNotice(QStringLiteral("各セル編集は、すべての項目（８項目）が表示されてなくては"
                                    "なりません。一度このウィンドウを閉じてからオプションで変更"
                                    "して下さい。"));
        e.btnEdit->click();
        EXPECT_FALSE(e.btnEdit->isChecked());
        EXPECT_TRUE(grid.wholeRowSelection());

        e.Col[7]->trigger(); // sorting by the updated date finds its column
        EXPECT_EQ(titles(grid), (std::vector<std::string>{"shop", "Bank", ansi("ゲーム")}));
        EXPECT_FALSE(e.btnDecide->isEnabled()); // writing back needs every field
        e.btnCancel->click();
    });
    EXPECT_EQ(main->vault.EntryList, kEntries);
}

TEST_F(TableEditorTest, NothingToShowWithoutEntries) {
    main->vault.EntryList.clear();
    expectNotice(QStringLiteral("1件も登録されておりません。"));
    main->mnuListClick();
    EXPECT_TRUE(platform.dialogs.done());
}

// Odd entry lines go back exactly as they were, in the table's order.
TEST_F(TableEditorTest, WriteBackWithoutEditsKeepsEveryByte) {
    const std::vector<std::string> odd = {
        "\"quoted,login, trailing space ,,,,,",
        ",empty title,,,,,,",
        "short,line",
        "t,l,p,w,m,g,r,u,x,,y",
        "\x80\xFF,\x83,cr\rlf\n,tab\t,nul\0,,,"s,
    };
    main->vault.EntryList = odd;
    main->LoadData({});
    withEditor([&](TableEditor& e) {
        e.Col[0]->trigger(); // sorted by title, ascending
        expectWriteBackQuestion();
        ASSERT_TRUE(e.btnDecide->isEnabled());
        e.btnDecide->click();
        EXPECT_EQ(e.result(), QDialog::Accepted);
    });
    EXPECT_EQ(main->vault.EntryList,
              (std::vector<std::string>{odd[1], odd[0], odd[2], odd[3], odd[4]}));
    EXPECT_TRUE(main->vault.DataModified);
    EXPECT_EQ(main->rowCount(), 5);
    EXPECT_FALSE(exchangeFilesLeft());
}

TEST_F(TableEditorTest, SortsAlternatelyAndByThePattern) {
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        const std::vector<std::string> up = {"Bank", "shop", ansi("ゲーム")};
        const std::vector<std::string> down = {ansi("ゲーム"), "shop", "Bank"};
        e.Col[0]->trigger();
        EXPECT_EQ(titles(grid), up);
        e.Col[0]->trigger();
        EXPECT_EQ(titles(grid), down);
        const std::vector<std::string> byDate = {"shop", "Bank", ansi("ゲーム")};
        e.Col[6]->trigger(); // the registered date, ascending: the titles in no order
        EXPECT_EQ(titles(grid), byDate);
        e.ptn02->trigger(); // descending only
        e.Col[0]->trigger();
        EXPECT_EQ(titles(grid), down);
        e.ptn01->trigger();
        e.Col[0]->trigger();
        EXPECT_EQ(titles(grid), up);
        EXPECT_TRUE(e.ptn01->isChecked());
        EXPECT_FALSE(e.ptn00->isChecked());
        e.Col[6]->trigger(); // ascending only: ascending again
        EXPECT_EQ(titles(grid), byDate);
        EXPECT_TRUE(e.btnDecide->isEnabled());
        expectDropQuestion(Dialogs::Yes); // a sort is a change too
        e.btnCancel->click();
    });
    EXPECT_EQ(main->vault.EntryList, kEntries); // cancelled: nothing written back
}

TEST_F(TableEditorTest, EditedCellsAreWrittenBackAsTyped) {
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        e.btnEdit->click();
        ASSERT_TRUE(e.btnEdit->isChecked());
        EXPECT_FALSE(grid.wholeRowSelection());
        typeIntoCell(grid, 1, 1, QStringLiteral("al,ice2 ")); // the typed comma is dropped
        EXPECT_EQ(grid.Cells.cell(1, 1), "alice2 ");
        EXPECT_TRUE(e.btnDecide->isEnabled());
        expectWriteBackQuestion();
        e.btnDecide->click();
    });
    EXPECT_EQ(main->vault.EntryList[0],
              "Bank,alice2 ,pw-1,https://bank.example,a@example.com,Money,2020/01/01,2020/01/02");
    EXPECT_EQ(main->vault.EntryList[1], kEntries[1]);
}

// A line break pasted into a cell (a password copied from a text file often carries one)
// would split its entry line in two: control characters never get into a cell, pasted into
// the cell editor with Ctrl+V or stored in the cell in any other way.
TEST_F(TableEditorTest, PastedControlCharactersNeverReachACell) {
    const std::pair<const char*, std::string> cases[] = {
        {"CR LF", "\r\n"}, {"CR", "\r"}, {"LF", "\n"}, {"tab", "\t"}, {"NUL", "\0"s},
    };
    for (const auto& [name, separator] : cases) {
        withEditor([&](TableEditor& e) {
            TableGrid& grid = *e.tableGrid;
            e.btnEdit->click();
            QLineEdit* editor = openCellEditor(grid, 2, 1);
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QGuiApplication::clipboard()->setText(
                QString::fromStdString("new" + separator + "Evil"));
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(editor->text(), QStringLiteral("newEvil")) << name;
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            // Stored another way (a program's own paste, a model user), the same holds.
            grid.model()->setData(grid.model()->index(1, 2),
                                  QString::fromStdString("x" + separator + "y"), Qt::EditRole);
            expectWriteBackQuestion();
            e.btnDecide->click();
        });
        ASSERT_EQ(main->vault.EntryList.size(), kEntries.size()) << name;
        EXPECT_EQ(main->vault.EntryList[0],
                  "Bank,alice,newEvil,https://bank.example,a@example.com,Money,2020/01/01,"
                  "2020/01/02")
            << name;
        EXPECT_EQ(main->vault.EntryList[1],
                  ansi("ゲーム,bob,xy,,b@example.com,Game,2021/05/05,2021/05/06"))
            << name;
        main->vault.EntryList = kEntries;
    }
}

// Esc, ｷｬﾝｾﾙ and the close box drop the session's edits only when the user agrees: Esc
// while a cell is being edited asks too, and No leaves the cell editor with its text.
TEST_F(TableEditorTest, LeavingAfterEditsAsksFirst) {
    bool closed = false;
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        e.btnEdit->click();
        QLineEdit* editor = openCellEditor(grid, 1, 1);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("X"));
        expectDropQuestion(Dialogs::No);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(editor->text(), QStringLiteral("X")); // F2 selects the text: typing replaced it
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();

        expectDropQuestion(Dialogs::No);
        e.btnCancel->click();
        expectDropQuestion(Dialogs::No);
        EXPECT_FALSE(e.close()); // the close box
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(grid.Cells.cell(1, 1), "X");

        QObject::connect(&e, &QDialog::finished, [&] { closed = true; });
        expectDropQuestion(Dialogs::Yes);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(closed);
    });
    EXPECT_EQ(main->vault.EntryList, kEntries);
    EXPECT_FALSE(main->vault.DataModified);
}

// A cell whose bytes are not CP932 text cannot be changed in part: typing replaces its whole
// text, and the status bar says why, rather than dropping the keys without a word.
TEST_F(TableEditorTest, ACellOfUnreadableBytesIsReplacedWhole) {
    main->vault.EntryList = std::vector<std::string>{
        "Bank,alice,\x80\xFFpw,https://bank.example,a@example.com,Money,2020/01/01,2020/01/02"};
    main->LoadData({});
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        e.btnEdit->click();
        QLineEdit* editor = openCellEditor(grid, 2, 1);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(e.statusBar->currentMessage().startsWith(
            QStringLiteral("このセルには文字として読めないバイトがあるため")));
        QTest::keyClicks(editor, QStringLiteral("new"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.Cells.cell(2, 1), "new");
        expectWriteBackQuestion();
        e.btnDecide->click();
    });
    EXPECT_EQ(main->vault.EntryList[0],
              "Bank,alice,new,https://bank.example,a@example.com,Money,2020/01/01,2020/01/02");
}

TEST_F(TableEditorTest, WriteBackStopsAtTypedProblems) {
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        StringGridModel& model = *grid.model();
        // Titles that differ in letter case: the lower row is named and selected.
        model.setData(model.index(2, 0), QStringLiteral("BANK"), Qt::EditRole);
        expectWriteBackQuestion();
        expectNotice(QStringLiteral("『BANK』は他の場所でも同じ登録名が使われています。"
                                    "名前を変更して下さい！"));
        e.btnDecide->click();
        EXPECT_EQ(grid.Row(), 3);
        EXPECT_FALSE(exchangeFilesLeft());

        // An empty title.
        model.setData(model.index(2, 0), QString(), Qt::EditRole);
        grid.setRow(1);
        expectWriteBackQuestion();
        expectNotice(QStringLiteral("登録名が空白の所があります。"));
        e.btnDecide->click();
        EXPECT_EQ(grid.Row(), 1); // the current row does not move

        // A pasted comma: its cell is selected.
        model.setData(model.index(2, 0), QStringLiteral("Shop"), Qt::EditRole);
        model.setData(model.index(1, 4), QStringLiteral("b@x,y"), Qt::EditRole);
        expectWriteBackQuestion();
        expectNotice(QStringLiteral("『,』（コンマ）はセル内で使う事はできません！"));
        e.btnDecide->click();
        EXPECT_EQ(grid.currentIndex(), model.index(1, 4));

        // "No" writes nothing.
        expectWriteBackQuestion(Dialogs::No);
        e.btnDecide->click();
        EXPECT_TRUE(e.isVisible());
        expectDropQuestion(Dialogs::Yes);
        e.btnCancel->click();
    });
    EXPECT_EQ(main->vault.EntryList, kEntries);
    EXPECT_FALSE(main->vault.DataModified);
    EXPECT_FALSE(exchangeFilesLeft());
}

TEST_F(TableEditorTest, NewRowsStartFromTheDefaults) {
    // "*" stands for the generated password: 8 characters of a-z, A-Z, 0-9 (the factory
    // options), fresh for every row.
    struct Case {
        std::string defaults;
        bool autoPassword;
        std::string line;
    } cases[] = {
        {"me,secret,me@x.example,Home", false, ",me,secret,,me@x.example,Home,2026/12/12,"},
        {"me,secret,me@x.example,Home", true, ",me,*,,me@x.example,Home,2026/12/12,"},
        {"", false, ",,,,,,2026/12/12,"},
        {"", true, ",,*,,,,2026/12/12,"},
    };
    std::set<std::string> generated;
    for (const Case& c : cases) {
        main->vault.DataHeader = c.defaults;
        options.autoPassword = c.autoPassword;
        withEditor([&](TableEditor& e) {
            TableGrid& grid = *e.tableGrid;
            grid.setRow(2);
            e.btnLineAdd->click();
            EXPECT_EQ(grid.Cells.RowCount(), 5);
            EXPECT_EQ(grid.Row(), 2); // the current cell stays
            EXPECT_EQ(e.statusBar->currentMessage(), QStringLiteral("4 件が登録されています..."));
            grid.Cells.setCell(0, 4, "new");
            expectWriteBackQuestion();
            e.btnDecide->click();
        });
        ASSERT_EQ(main->vault.EntryList.size(), 4u) << c.defaults;
        std::string line(main->vault.EntryList[3]);
        if (c.autoPassword) {
            const std::size_t start = line.find(',', line.find(',') + 1) + 1;
            const std::size_t end = line.find(',', start);
            ASSERT_NE(end, std::string::npos) << line;
            const std::string password = line.substr(start, end - start);
            EXPECT_EQ(password.size(), 8u) << line;
            EXPECT_EQ(password.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
                      std::string::npos)
                << line;
            generated.insert(password);
            line.replace(start, end - start, "*");
        }
        EXPECT_EQ(line, "new" + c.line) << c.defaults;
        main->vault.EntryList = kEntries;
    }
    EXPECT_EQ(generated.size(), 2u); // same clock, different passwords
}

TEST_F(TableEditorTest, DeletingEveryRowKeepsTheHeaderAndEmptiesTheList) {
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        grid.setRow(2);
        platform.dialogs.expectMessage(Dialogs::Box::Confirmation,
                                       QStringLiteral("『ゲーム』を削除してもよろしいですか？"),
                                       Dialogs::Yes | Dialogs::No, Dialogs::No);
        e.btnLineDelete->click();
        EXPECT_EQ(grid.Cells.RowCount(), 4);
        // The rows below move up into the current row; at the end it moves up itself.
        for (const char* title : {"ゲーム", "shop", "Bank"}) {
            platform.dialogs.expectMessage(
                Dialogs::Box::Confirmation,
                QStringLiteral("『%1』を削除してもよろしいですか？").arg(QString::fromUtf8(title)),
                Dialogs::Yes | Dialogs::No, Dialogs::Yes);
            e.btnLineDelete->click();
        }
        EXPECT_EQ(grid.Cells.RowCount(), 1);
        EXPECT_EQ(grid.Cells.FixedRows(), 1);
        EXPECT_EQ(grid.model()->rowCount(), 0);
        e.btnLineDelete->click(); // nothing left: no question
        expectWriteBackQuestion();
        e.btnDecide->click();
    });
    EXPECT_TRUE(main->vault.EntryList.empty());
    EXPECT_EQ(main->rowCount(), 0);
}

TEST_F(TableEditorTest, MovesRowsUpAndDown) {
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        grid.setRow(1);
        platform.dialogs.expectMessage(Dialogs::Box::Error,
                                       QStringLiteral("先頭行なので上に移動できません。"),
                                       Dialogs::Ok, Dialogs::Ok);
        e.btnUp->click();
        e.btnDown->click();
        EXPECT_EQ(grid.Row(), 2);
        EXPECT_EQ(titles(grid), (std::vector<std::string>{ansi("ゲーム"), "Bank", "shop"}));
        grid.setRow(3);
        platform.dialogs.expectMessage(Dialogs::Box::Error,
                                       QStringLiteral("最下位行なので下に移動できません。"),
                                       Dialogs::Ok, Dialogs::Ok);
        e.btnDown->click();
    });
    EXPECT_EQ(main->vault.EntryList, kEntries); // moved, but not written back
}

// Esc before any edit, sent to whatever has the focus as a user's key goes: the window closes
// at once, rejected, and the entries stay as they were.
TEST_F(TableEditorTest, EscapeWithoutEditsClosesAtOnce) {
    withEditor([&](TableEditor& e) {
        QSignalSpy finished(&e, &QDialog::finished);
        e.tableGrid->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), e.tableGrid);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(e.isVisible());
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    });
    EXPECT_EQ(main->vault.EntryList, kEntries);
    EXPECT_FALSE(main->vault.DataModified);
    EXPECT_FALSE(exchangeFilesLeft());
}

TEST_F(TableEditorTest, WidthsAndGridLines) {
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        e.WidthAdjust4->trigger();
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(grid.horizontalHeader()->sectionSize(c), 80);
        e.WidthAdjust2->trigger();
        EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 16);
        const int packed = grid.horizontalHeader()->sectionSize(0);
        e.btnAdjustWidth->click(); // the button itself: "見やすく詰める"
        EXPECT_EQ(grid.horizontalHeader()->sectionSize(0), packed + 10);
        EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 18);
        e.gridLine0->trigger();
        EXPECT_EQ(grid.Cells.GridLineWidth(), 0);
        e.gridLine5->trigger();
        EXPECT_EQ(grid.Cells.GridLineWidth(), 5);
        e.btnCancel->click();
    });
}

TEST_F(TableEditorTest, SavesTheShownColumnsAsCsv) {
    const auto file = dir / "out.csv";
    withEditor([&](TableEditor& e) {
        platform.dialogs.expectSaveFile(QString::fromStdString(file.string()));
        expectNotice(QStringLiteral("CSV形式に保存しました。"));
        e.btnCSVSave->click();
        platform.dialogs.expectSaveFile(QString()); // cancelled: nothing
        e.btnCSVSave->click();
        e.btnCancel->click();
    });
    EXPECT_EQ(readBytes(file),
              "Bank,alice,pw-1,https://bank.example,a@example.com,Money,2020/01/01,2020/01/02\r\n" +
                  ansi("ゲーム,bob,\"pw-2 \",,b@example.com,Game,2021/05/05,2021/05/06\r\n") +
                  "shop,carol,pw-3,,,Money,2019/03/03,2019/03/04\r\n");
    EXPECT_EQ(modeOf(file), 0600u);
}

// The entries travel between the main window and the table in memory only: with no file
// able to take a byte (as on a full disk), the table still opens and writes back, and no
// file in the data folder appeared or changed.
TEST_F(TableEditorTest, OpeningAndWritingBackWriteNothingToDisk) {
    const auto folder = [&] {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(dir / "data"))
            files[e.path().filename().string()] =
                e.is_regular_file() ? readBytes(e.path()) : std::string("(not a file)");
        return files;
    };
    const auto before = folder();
    {
        FileSizeLimit full(1);
        withEditor([&](TableEditor& e) {
            TableGrid& grid = *e.tableGrid;
            EXPECT_EQ(titles(grid), (std::vector<std::string>{"Bank", ansi("ゲーム"), "shop"}));
            grid.model()->setData(grid.model()->index(0, 1), QStringLiteral("changed"),
                                  Qt::EditRole);
            expectWriteBackQuestion();
            e.btnDecide->click();
            EXPECT_EQ(e.result(), QDialog::Accepted);
        });
    }
    EXPECT_EQ(folder(), before);
    EXPECT_TRUE(std::string_view(main->vault.EntryList[0]).starts_with("Bank,changed,pw-1,"));
    EXPECT_TRUE(main->vault.DataModified);
}

TEST_F(TableEditorTest, HelpOpensTopicEight) {
    writeBytes(dir / "vrix.html", "<html></html>");
    withEditor([](TableEditor& e) {
        e.btnHelp->click();
        e.btnCancel->click();
    });
    ASSERT_EQ(platform.help.shown.size(), 1u);
    EXPECT_EQ(platform.help.shown[0].topic, 8);
}
// The tool bar's commands from the keyboard, sent where the focus is.
TEST_F(TableEditorTest, KeysRunTheToolBarCommands) {
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        grid.setFocus();
        grid.setRow(1);
        const auto press = [](QKeyCombination key) {
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        };
        press(Qt::CTRL | Qt::Key_Down);
        EXPECT_EQ(titles(grid), (std::vector<std::string>{ansi("ゲーム"), "Bank", "shop"}));
        press(Qt::CTRL | Qt::Key_Up);
        EXPECT_EQ(grid.Row(), 1);
        press(QKeyCombination(Qt::Key_Insert));
        EXPECT_EQ(grid.Cells.RowCount(), 5);
        grid.setRow(4);
        platform.dialogs.expectMessage(Dialogs::Box::Confirmation,
                                       QStringLiteral("『』を削除してもよろしいですか？"),
                                       Dialogs::Yes | Dialogs::No, Dialogs::Yes);
        press(QKeyCombination(Qt::Key_Delete));
        EXPECT_EQ(grid.Cells.RowCount(), 4);
        press(Qt::CTRL | Qt::Key_E);
        EXPECT_TRUE(e.btnEdit->isChecked());
        EXPECT_FALSE(grid.wholeRowSelection());
        expectWriteBackQuestion(Dialogs::No);
        press(Qt::CTRL | Qt::Key_Return);
        // Printing has a key that no menu shows for another command: Ctrl+P, which the sort
        // menu shows for the password column, does not print.
        press(Qt::CTRL | Qt::Key_P);
        platform.dialogs.expectMessage(
            Dialogs::Box::Confirmation,
            QStringLiteral("テーブルを印刷しますか？印刷はそのまま反映されますので、サイズ（幅）"
                           "の修正は各自でお願いします。PDFファイルに出力すると、パスワードが"
                           "そのまま書き込まれます。"),
            Dialogs::Yes | Dialogs::No, Dialogs::No);
        press(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
        EXPECT_TRUE(platform.dialogs.done());
        for (QAction* sort : e.Col)
            EXPECT_FALSE(sort->text().endsWith(
                e.btnPrint->toolTip().section(QLatin1Char('('), 1).chopped(1)));
        expectDropQuestion(Dialogs::Yes);
        e.btnCancel->click();
    });
}

// 印刷: the question, the print dialog, and the table in the chosen PDF file.
TEST_F(TableEditorTest, PrintsTheTableIntoTheChosenPdf) {
    FakePrinters& printers = platform.printerSystem;
    const auto file = dir / "table.pdf";
    const auto choosePdf = [&](bool confirm) {
        platform.dialogs.expectPrint([&, confirm](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(file.string()));
            return confirm;
        });
    };
    const QString question =
        QStringLiteral("テーブルを印刷しますか？印刷はそのまま反映されますので、"
                       "サイズ（幅）の修正は各自でお願いします。PDFファイルに出力すると、"
                       "パスワードがそのまま書き込まれます。");
    const auto answer = [&](Dialogs::Button button) {
        platform.dialogs.expectMessage(Dialogs::Box::Confirmation, question,
                                       Dialogs::Yes | Dialogs::No, button);
    };
    withEditor([&](TableEditor& e) {
        answer(Dialogs::No);
        e.btnPrint->click();
        answer(Dialogs::Yes);
        choosePdf(false);
        e.btnPrint->click();
        EXPECT_FALSE(std::filesystem::exists(file));

        // The PDF holds every password in clear: it is the user's alone from its first byte,
        // whatever the umask, and also when it replaces a file that others could read.
        const mode_t oldMask = ::umask(022);
        answer(Dialogs::Yes);
        choosePdf(true);
        e.btnPrint->click();
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_NE(readBytes(file).find("/Type /Page"), std::string::npos);
        EXPECT_EQ(modeOf(file), 0600u);
        std::filesystem::permissions(file, std::filesystem::perms(0644));
        answer(Dialogs::Yes);
        choosePdf(true);
        e.btnPrint->click();
        EXPECT_NE(readBytes(file).find("/Type /Page"), std::string::npos);
        EXPECT_EQ(modeOf(file), 0600u);
        ::umask(oldMask);

        // A link in place of the PDF is not followed: the file it names stays as it was.
        std::filesystem::remove(file);
        writeBytes(dir / "elsewhere", "other");
        std::filesystem::permissions(dir / "elsewhere", std::filesystem::perms(0644));
        std::filesystem::create_symlink(dir / "elsewhere", file);
        answer(Dialogs::Yes);
        choosePdf(true);
        platform.dialogs.expectMessage(
            Dialogs::Box::Error,
            QString::fromStdString(file.string() +
                                   "は通常のファイルではないので、書き込めません。"),
            Dialogs::Ok, Dialogs::Ok);
        e.btnPrint->click();
        EXPECT_EQ(readBytes(dir / "elsewhere"), "other");
        EXPECT_EQ(modeOf(dir / "elsewhere"), 0644u);

        // Only hidden printers: said, nothing printed.
        printers.printers = {{Printers::PdfPrinter, Printers::AttributeHidden}};
        std::filesystem::remove(file);
        answer(Dialogs::Yes);
        choosePdf(true);
        platform.dialogs.expectMessage(Dialogs::Box::Error,
                                       QStringLiteral("TZuPrinter.CheckNoPrinter: No Printer"),
                                       Dialogs::Ok, Dialogs::Ok);
        e.btnPrint->click();
        EXPECT_FALSE(std::filesystem::exists(file));
        e.btnCancel->click();
    });
}

// Ctrl+C copies the selected rows (or cells), else the whole table; 表計算ｿﾌﾄへ makes a
// workbook of it, past the clipboard.
TEST_F(TableEditorTest, CopiesToTheClipboardAndToASpreadsheet) {
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        grid.setFocus();
        grid.setRow(2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(
            platform.clipboard.text(),
            QStringLiteral("ゲーム\tbob\tpw-2 \t\tb@example.com\tGame\t2021/05/05\t2021/05/06\t"
                           "\r\n"));
        EXPECT_TRUE(platform.clipboard.secret); // passwords: not for clipboard histories

        grid.clearSelection();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(platform.clipboard.text().count(QStringLiteral("\r\n")), 3);
        EXPECT_TRUE(platform.clipboard.text().startsWith(QStringLiteral("Bank\talice\t")));

        const int writes = platform.clipboard.writes;
        e.btnExcel->click();
        ASSERT_EQ(platform.spreadsheet.books.size(), 1u);
        EXPECT_EQ(platform.spreadsheet.books[0].sheetName, "Password Lists");
        ASSERT_EQ(platform.spreadsheet.books[0].cells.size(), 3u); // the entries, no header
        EXPECT_EQ(platform.spreadsheet.books[0].cells[0][0], "Bank");
        EXPECT_EQ(platform.clipboard.writes, writes);
        e.btnCancel->click();
    });
}

// Every copy of the table's cells goes the main window's way: marked secret and cleared when
// the time the options set is up. The grid's Ctrl+C, and the cell editor's own Ctrl+C and
// Ctrl+X alike; the spreadsheet copy puts nothing on the clipboard.
TEST_F(TableEditorTest, EveryCopyIsClearedInTime) {
    options.clipboardClearSeconds = 2;
    withEditor([&](TableEditor& e) {
        TableGrid& grid = *e.tableGrid;
        const auto expectCleared = [&](const char* what, const QString& copied) {
            SCOPED_TRACE(what);
            EXPECT_EQ(platform.clipboard.text(), copied);
            EXPECT_TRUE(platform.clipboard.secret);
            ASSERT_TRUE(main->tmrClipboardClear->isActive());
            EXPECT_EQ(main->tmrClipboardClear->interval(), 2000);
            ASSERT_TRUE(QMetaObject::invokeMethod(main->tmrClipboardClear, "timeout"));
            EXPECT_EQ(platform.clipboard.text(), QString());
        };
        grid.setFocus();
        grid.setRow(1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        expectCleared("Ctrl+C in the grid",
                      QStringLiteral("Bank\talice\tpw-1\thttps://bank.example\ta@example.com\tMoney"
                                     "\t2020/01/01\t2020/01/02\t\r\n"));
        e.btnExcel->click();
        EXPECT_EQ(platform.clipboard.text(), QString());
        EXPECT_FALSE(main->tmrClipboardClear->isActive());

        e.btnEdit->click();
        QLineEdit* editor = openCellEditor(grid, 2, 1);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
        expectCleared("Ctrl+C in the cell editor", QStringLiteral("pw-1"));
        editor->setSelection(0, 2);
        QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        expectCleared("Ctrl+X in the cell editor", QStringLiteral("pw"));
        EXPECT_EQ(editor->text(), QStringLiteral("-1"));
        // Its context menu is its own, whose copy goes the same way (SecretCopyTest).
        EXPECT_NE(qobject_cast<SecretField*>(editor), nullptr);
        expectDropQuestion(Dialogs::Yes);
        QTest::keyClick(editor, Qt::Key_Escape);
    });
}
