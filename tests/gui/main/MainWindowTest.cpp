/*
 * Tests the main window over a vault opened from a temporary data folder. Each test may write a
 * data file first, then opens the vault and the window through the fixture, drives the window the
 * way the user does (actions, signals, key clicks, selections) and checks the list model, the
 * genre selector, the detail boxes and the vault's entry list and flags. The fake dialogs must
 * have every expected message or answer queued before the call that shows it. Tests that read
 * focus or key handling show the window and make it active first, because keys only reach the
 * focused widget of an active window.
 */
#include "gui/main/MainWindow.h"
#include "gui/vault/VaultStart.h"

#include "core/entries/EntryRows.h"
#include "core/files/Files.h"
#include "gui/platform/AnsiText.h"
#include "gui/widgets/ClickLabel.h"

#include "FakePlatform.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Entries in CP932; the genres "Money" and "money" differ only in letter case.
const std::vector<std::string> kEntries = {
    ansi("銀行,alice,pw-1,https://bank.example,a@example.com,Money,2020/01/01,2020/01/02"),
    ansi("メール,alice,pw-2,,a@example.com,money,,"),
    ansi("ソフト,bob,pw-3,,,,,"),
    ansi("クラブ,carol,pw-4,,,Money,,"),
};

// Members are built in declaration order: the platform is built on the folder's path, so `dir`
// must come before `platform`. They are destroyed in reverse, so the window goes before the vault
// it was built over.
class MainWindowTest : public testing::Test {
protected:
    // Only the entry list is filled in; every other MainData field stays as a default-constructed
    // MainData has it. The file goes where `start` looks for it.
    void writeVault(const std::vector<std::string>& entries) {
        MainData data;
        data.EntryList = entries;
        writeDataFile(dataPath(dir.path(), "data.vx"), data);
    }

    // Opens the vault and the window over it; without a data file that is the first run,
    // whose dialog is cancelled. Null when the start ended the program.
    MainWindow* start() {
        // The check runs before anything is opened, because the first-run dialog's answer has to
        // be queued before openVault can ask for it.
        if (!std::filesystem::exists(dataPath(dir.path(), "data.vx"))) expectFirstRun(dialogs);
        // The window is built over `*vault`, so it is reset before the vault to keep it from
        // holding a reference to a destroyed vault.
        window.reset(); // ended first: a data folder takes one running program
        vault.reset();
        vault = openVault(platform.host);
        // A null vault leaves `window` null as well, so helpers that read `window` cannot be used
        // after a failed start.
        if (!vault) return nullptr;
        window = std::make_unique<MainWindow>(platform.host, *vault);
        return window.get();
    }
    MainWindow& open() {
        // Throwing makes gtest fail the test at once with the message, rather than letting it
        // dereference a null window.
        if (!start()) throw std::runtime_error("the program ended at its start");
        return *window;
    }

    // Reads column 0 of the shown rows only, so under a genre filter it lists fewer titles than
    // the vault holds.
    QStringList titles() const {
        QStringList out;
        for (int row = 0; row < window->rowCount(); ++row)
            out << window->lsvData->model()->index(row, 0).data().toString();
        return out;
    }

    QStringList genreItems() const {
        QStringList out;
        for (int i = 0; i < window->cmbGenre->count(); ++i)
            out << window->cmbGenre->itemText(i);
        return out;
    }

    // Picks an item of the genre selector as the user does.
    void pickGenre(const QString& text) {
        // The match is exact and case-sensitive, so "money" never finds "Money"; a missing item
        // fails the assertion and ends the helper.
        const int index =
            window->cmbGenre->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(index, 0) << text.toStdString();
        // setCurrentIndex does not emit activated, which Qt only sends on user interaction, so the
        // signal is emitted by hand to reach the window's filter handler.
        window->cmbGenre->setCurrentIndex(index);
        emit window->cmbGenre->activated(index);
    }

    TempDir dir;
    FakePlatform platform{dir.path()};
    // A reference into `platform`, bound after `platform` is built because it is declared after
    // it.
    FakeDialogs& dialogs = platform.dialogs;
    std::unique_ptr<Vault> vault;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MainWindowTest, ShowsTheEntriesOfTheDataFile) {
    writeVault(kEntries);
    MainWindow& main = open();
    EXPECT_EQ(titles(), (QStringList{"銀行", "メール", "ソフト", "クラブ"}));
    // The list holds the titles alone: no other field (a password) is in a cell to be copied.
    EXPECT_EQ(main.lsvData->model()->columnCount(), 1);
    EXPECT_EQ(main.selectedRow(), -1);
    EXPECT_TRUE(main.txtTitle->text().isEmpty());
    // The genre met first stands for both letter cases; the empty genre is an item too.
    EXPECT_EQ(genreItems(), (QStringList{"（すべて）", "Money", ""}));
    // The selector starts with no current item, so its text is empty rather than the "all" item.
    EXPECT_EQ(main.cmbGenre->currentText(), QString());
    EXPECT_EQ(main.vault.StartupList, kEntries);
    EXPECT_FALSE(main.vault.DataModified);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Vaultrix"));
    EXPECT_EQ(main.centralWidget()->size(), QSize(542, 598));
}

TEST_F(MainWindowTest, StartsEmptyWithoutADataFile) {
    MainWindow& main = open();
    EXPECT_EQ(main.rowCount(), 0);
    EXPECT_EQ(genreItems(), QStringList{"（すべて）"});
    // Opening without a data file does not write one.
    EXPECT_FALSE(std::filesystem::exists(dataPath(dir.path(), "data.vx")));
}

TEST_F(MainWindowTest, UnreadableDataFileIsReportedAndLeftUntouched) {
    const auto file = dataPath(dir.path(), "data.vx");
    // The file holds one encoded line only, fewer than the two leading lines the error message
    // asks for.
    const std::string damaged = MyXorPass("one line only", DataFileKey);
    writeBytes(file, damaged);
    dialogs.expectMessage(
        Dialogs::Box::Error,
        QString::fromStdString(file.string()) +
            ": データファイルが壊れています。(先頭の2行、既定値とパスワードの行がありません)",
        Dialogs::Ok, Dialogs::Ok);
    EXPECT_EQ(start(), nullptr);
    // Every queued message was shown, and the damaged bytes were neither rewritten nor removed.
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(readBytes(file), damaged);

    // A folder in the place of the file cannot be read either.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    // The text in brackets is the system's error string for reading a directory.
    dialogs.expectMessage(Dialogs::Box::Error,
                          QString::fromStdString(file.string()) +
                              "の読み込みに失敗しました。(Is a directory)",
                          Dialogs::Ok, Dialogs::Ok);
    EXPECT_EQ(start(), nullptr);
}

TEST_F(MainWindowTest, GenreFilterListsExactMatchesAndKeepsTheDetail) {
    writeVault(kEntries);
    MainWindow& main = open();
    main.selectRow(1);
    EXPECT_EQ(main.txtTitle->text(), QStringLiteral("メール"));
    EXPECT_EQ(main.txtLogin->text(), QStringLiteral("alice"));
    EXPECT_EQ(main.txtGenre->text(), QStringLiteral("money"));

    // Only the exact genre "Money" matches: entries 0 and 3 show, and entry 1's "money" is left
    // out.
    pickGenre(QStringLiteral("Money"));
    EXPECT_EQ(titles(), (QStringList{"銀行", "クラブ"}));
    EXPECT_EQ(main.cmbGenre->currentText(), QStringLiteral("Money"));
    EXPECT_EQ(main.selectedRow(), -1);
    EXPECT_EQ(main.txtTitle->text(), QStringLiteral("メール")); // the last entry shown stays

    pickGenre(QString()); // the empty genre shows everything
    EXPECT_EQ(titles().size(), 4);
    pickGenre(QStringLiteral("Money"));
    pickGenre(QStringLiteral("（すべて）"));
    EXPECT_EQ(titles().size(), 4);
    // LoadData returns the number of rows shown; "money" matches entry 1 alone.
    EXPECT_EQ(main.LoadData(ansi("money")), 1);
}

TEST_F(MainWindowTest, MovingUnderAFilterSwapsTheTwoEntriesShown) {
    writeVault(kEntries);
    MainWindow& main = open();
    pickGenre(QStringLiteral("Money"));
    main.selectRow(0);
    // Under the filter, rows 0 and 1 stand for entries 0 and 3. Moving down swaps those two in the
    // vault, leaves entries 1 and 2 in place, and the selection follows the moved entry to row 1.
    main.mnuDownClick();
    EXPECT_EQ(main.vault.EntryList,
              (std::vector<std::string>{kEntries[3], kEntries[1], kEntries[2], kEntries[0]}));
    EXPECT_EQ(titles(), (QStringList{"クラブ", "銀行"}));
    EXPECT_EQ(main.selectedRow(), 1);
    EXPECT_EQ(main.txtTitle->text(), QStringLiteral("銀行"));
    EXPECT_TRUE(main.vault.DataModified);

    main.mnuUpClick();
    EXPECT_EQ(main.vault.EntryList, kEntries);
    EXPECT_EQ(main.selectedRow(), 0);
}

TEST_F(MainWindowTest, MovingPastEitherEndDoesNothing) {
    writeVault(kEntries);
    MainWindow& main = open();
    main.selectRow(0);
    main.mnuUpClick();
    main.selectRow(3);
    main.mnuDownClick();
    // With no row selected, both moves do nothing, and DataModified stays false.
    main.selectRow(-1);
    main.mnuDownClick();
    main.mnuUpClick();
    EXPECT_EQ(main.vault.EntryList, kEntries);
    EXPECT_FALSE(main.vault.DataModified);
}

TEST_F(MainWindowTest, KeyboardMovesEntriesAndShowsThePassword) {
    writeVault(kEntries);
    MainWindow& main = open();
    main.show();
    QApplication::setActiveWindow(&main);
    main.lsvData->setFocus();
    main.selectRow(1);
    // Ctrl+Down on row 1 moves entry 1 to index 2, and the selection follows it to row 2.
    QTest::keyClick(main.lsvData, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(main.vault.EntryList[2], kEntries[1]);
    EXPECT_EQ(main.selectedRow(), 2);
    QTest::keyClick(main.lsvData, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(main.vault.EntryList, kEntries);

    // The hidden "一時表示" item answers Shift+Enter, but not while the lock disables it.
    QSignalSpy viewPassword(main.mnuViewPW, &QAction::triggered);
    QTest::keyClick(main.lsvData, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(viewPassword.count(), 1);
    main.btnlockClick(); // locks
    QTest::keyClick(main.lsvData, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(main.lsvData, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(viewPassword.count(), 1);
    EXPECT_EQ(main.vault.EntryList, kEntries);
}

TEST_F(MainWindowTest, TypingChangesNeitherTheDetailNorTheSelector) {
    writeVault(kEntries);
    MainWindow& main = open();
    main.show();
    QApplication::setActiveWindow(&main);
    main.selectRow(0);
    // Typing and Backspace leave each box's text as it was. Del in a box still reaches the delete
    // command, so its question is queued and answered No on each pass.
    for (QLineEdit* box : {main.txtTitle, main.txtPassword, main.txtGenre}) {
        const QString before = box->text();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("xyz"));
        QTest::keyClick(box, Qt::Key_Backspace);
        // Del is the delete command, also here; answered No, it changes nothing.
        dialogs.expectMessage(Dialogs::Box::Confirmation,
                              QStringLiteral("『銀行』を消してもいいですか？"),
                              Dialogs::Yes | Dialogs::No, Dialogs::No);
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(box->text(), before);
    }
    main.lblGenreClick();
    // Typed letters pick no item (the index stays -1), so the list stays unfiltered with all 4
    // rows.
    QTest::keyClicks(main.cmbGenre, QStringLiteral("Mm"));
    EXPECT_EQ(main.cmbGenre->currentIndex(), -1);
    EXPECT_EQ(main.rowCount(), 4);
    // The caret still moves.
    main.txtTitle->setCursorPosition(0);
    QTest::keyClick(main.txtTitle, Qt::Key_End);
    EXPECT_EQ(main.txtTitle->cursorPosition(), main.txtTitle->text().size());
}

TEST_F(MainWindowTest, PasswordIsMaskedWithAsterisks) {
    writeVault(kEntries);
    MainWindow& main = open();
    main.selectRow(0);
    EXPECT_EQ(main.txtPassword->text(), QStringLiteral("pw-1"));
    EXPECT_EQ(main.txtPassword->echoMode(), QLineEdit::Password);
    // The style decides the mask character; the test asks that style for the text box's password
    // character.
    EXPECT_EQ(main.txtPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                   main.txtPassword),
              '*');
}

TEST_F(MainWindowTest, GenreTabShowsAndHidesTheSelector) {
    writeVault(kEntries);
    MainWindow& main = open();
    main.show();
    QApplication::setActiveWindow(&main);
    EXPECT_TRUE(main.cmbGenre->isHidden());
    struct State {
        bool shown;
        int frame, list, imageTop, labelTop;
    };
    // Each click toggles the selector. Showing it makes the frame and the list 25 pixels taller
    // (451 to 476, 435 to 460) and moves the tab's image and label down by the same 25. Hiding it
    // undoes this.
    for (const State& s : {State{true, 476, 460, 548, 550}, State{false, 451, 435, 523, 525}}) {
        emit main.lblGenre->clicked();
        EXPECT_EQ(main.cmbGenre->isVisible(), s.shown);
        EXPECT_EQ(main.shpData->height(), s.frame);
        EXPECT_EQ(main.lsvData->height(), s.list);
        EXPECT_EQ(main.imgGenre->y(), s.imageTop);
        EXPECT_EQ(main.lblGenre->y(), s.labelTop);
        if (s.shown) {
            EXPECT_TRUE(main.cmbGenre->hasFocus());
            pickGenre(QStringLiteral("Money"));
        }
    }
    // Money was picked while the selector was shown and stays applied once it is hidden: entries 0
    // and 3.
    EXPECT_EQ(main.rowCount(), 2); // hiding the selector keeps the filter

    // The keyboard reaches the tab too.
    main.lblGenre->setFocus();
    // Space on the focused tab label opens the selector as a click does.
    QTest::keyClick(main.lblGenre, Qt::Key_Space);
    EXPECT_TRUE(main.cmbGenre->isVisible());
}

// Every command is one action: its menu item, its buttons and labels are enabled as the lock
// lets it run. Under the lock anyone can open, the copies, the jump and keeping the window on
// top still work (the lock the password opens: IdleLockOverWindowsTest).
TEST_F(MainWindowTest, TheLockLeavesExactlyTheCommandsItAllows) {
    MainWindow& main = open();
    // Collects the names of visible, enabled "mnu" actions and of the enabled tool buttons and
    // click labels. isEnabledTo(parent) reads a widget's own flag and ignores a disabled parent.
    // Qt's internal "qt_" widgets and the genre tab pair are left out.
    auto enabled = [&] {
        QStringList names;
        for (QAction* a : main.findChildren<QAction*>())
            if (a->objectName().startsWith(QLatin1String("mnu")) && a->isEnabled() &&
                a->isVisible())
                names << a->objectName();
        for (QWidget* w : main.findChildren<QWidget*>())
            // The labels under the lock's cover are disabled with it: their own state counts.
            if ((qobject_cast<QToolButton*>(w) || qobject_cast<ClickLabel*>(w)) &&
                w->isEnabledTo(w->parentWidget()) &&
                !w->objectName().startsWith(QLatin1String("qt_")) &&
                w->objectName() != QLatin1String("imgGenre") &&
                w->objectName() != QLatin1String("lblGenre"))
                names << w->objectName();
        names.sort();
        return names;
    };
    // The snapshot taken before locking is compared after unlocking, so the unlock has to restore
    // exactly the same set.
    const QStringList everything = enabled();
    main.btnlockClick(); // locks, without the idle lock: anyone can open it
    // Both sides are joined into one string so that a failure prints the two lists side by side.
    EXPECT_EQ(enabled().join(u' ').toStdString(),
              (QStringList{"btnF1",           "btnF2",           "btnF3",           "btnF4",
                           "btnHelp",         "btnlock",         "imgCopyLogin",    "imgCopyMail",
                           "imgCopyOtp",      "imgCopyPassword", "imgJump",         "lblCopyLogin",
                           "lblCopyMail",     "lblCopyOtp",      "lblCopyPassword", "lblJump",
                           "mnuAppHelp",      "mnuCopyLogin",    "mnuCopyMail",     "mnuCopyOtp",
                           "mnuCopyPassword", "mnuCopyURL",      "mnuExit",         "mnuJump",
                           "mnuLock",         "mnuWindows"})
                  .join(u' ')
                  .toStdString());
    main.btnlockClick(); // unlocks
    EXPECT_EQ(enabled(), everything);
}

TEST_F(MainWindowTest, MenuTreeCarriesItsCaptionsAndShortcuts) {
    MainWindow& main = open();
    QStringList tree;
    // Walks each top-level menu and writes every item as "text|shortcut", with "  -" for
    // separators. Hidden items are listed too.
    for (QAction* top : main.menuBar()->actions()) {
        tree << top->text();
        if (QMenu* menu = top->menu())
            for (QAction* a : menu->actions())
                tree << (a->isSeparator() ? QStringLiteral("  -")
                                          : QStringLiteral("  ") + a->text() + QLatin1Char('|') +
                                                a->shortcut().toString());
    }
    EXPECT_EQ(tree, (QStringList{
                        "ﾌｧｲﾙ(&F)",
                        "  ﾃﾞｰﾀを起動時に戻す(&R)|Ctrl+Alt+R",
                        "  -",
                        "  CSV からの読み込み(&L)|Ctrl+Alt+L",
                        "  CSV 形式での書き出し(&S)|Ctrl+Alt+S",
                        "  他のｿﾌﾄからの読み込み(&I)...|",
                        "  他のｿﾌﾄ向けの書き出し(&E)...|",
                        "  -",
                        "  常に最前面にｳｨﾝﾄﾞｳを表示(&P)|Ctrl+Alt+P",
                        "  -",
                        "  終了(&Q)|Ctrl+Q",
                        "編集(&E)",
                        "  追加(&A)|Ctrl+A",
                        "  変更(&C)|Ctrl+R",
                        "  削除(&D)|Del",
                        "  ﾃﾞｰﾀ全破棄(&K)|",
                        "  読み込みを取り消す(&Z)|",
                        "  -",
                        "  上へ(&U)|Ctrl+Up",
                        "  下へ(&D)|Ctrl+Down",
                        "  -",
                        "  一時表示|",
                        "  一括ﾘｽﾄ(&L)|Ctrl+T",
                        "  入力初期設定(&I)|Ctrl+I",
                        "  -",
                        "  印刷(&P)\tCtrl+Alt+P|",
                        "  -",
                        "  ｵﾌﾟｼｮﾝ(&O)|Ctrl+O",
                        "検索(&S)",
                        "  ﾘｽﾄ内検索(&F)|Ctrl+F",
                        "  前を検索 (&B)|Ctrl+B",
                        "  次を検索(&N)|Ctrl+N",
                        "  検索文字列ﾊﾞｯﾌｧ(&R)|Ctrl+E",
                        "ﾌｧﾝｸｼｮﾝ(&F)",
                        "  ﾛｸﾞｲﾝ名をｺﾋﾟｰ(&L)|F1",
                        "  ﾊﾟｽﾜｰﾄﾞをｺﾋﾟｰ(&P)|F2",
                        "  ﾒｰﾙｱﾄﾞﾚｽをｺﾋﾟｰ(&M)|F4",
                        "  URLをｺﾋﾟｰ(&U)|F6",
                        "  ﾜﾝﾀｲﾑﾊﾟｽﾜｰﾄﾞをｺﾋﾟｰ(&O)|F7",
                        "  -",
                        "  ｻｲﾄへｼﾞｬﾝﾌﾟ(&J)|F3",
                        "  -",
                        "  ﾍﾙﾌﾟ(&H)|F5",
                        "ｿﾌﾄについて(&W)",
                    }));
    // "一時表示" appears in the tree above, yet the item itself is hidden; it still answers its key.
    EXPECT_FALSE(main.mnuViewPW->isVisible());
    // Every visible item and tool-bar button shows an image, from the theme or our own.
    for (QMenu* menu : {main.mnuFile, main.mnuEdit, main.mnuSearch, main.mnuClipBoard})
        for (QAction* item : menu->actions())
            if (!item->isSeparator() && item->isVisible()) {
                // pixmap(16) returns a null pixmap when the icon is empty, so this fails for any
                // item that has no image.
                EXPECT_FALSE(item->icon().pixmap(16).isNull()) << item->objectName().toStdString();
            }
    // Only tool-bar buttons whose names start with "btn" are checked, which leaves out Qt's own
    // buttons in the tool bar.
    for (QToolButton* button :
         main.tlbMain->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^btn"))))
        EXPECT_FALSE(button->icon().pixmap(16).isNull()) << button->objectName().toStdString();
}

TEST_F(MainWindowTest, PopupMenuNamesTheSelectedEntry) {
    writeVault(kEntries);
    MainWindow& main = open();
    main.show();
    // Emitting the signal directly opens the popup the same way a right-click on the list would.
    emit main.lsvData->customContextMenuRequested(QPoint(5, 5));
    // With no selection, change and delete are hidden and only "new" is offered.
    EXPECT_FALSE(main.popChange->isVisible());
    EXPECT_FALSE(main.popDelete->isVisible());
    EXPECT_TRUE(main.popNew->isVisible());
    // The popup is closed between the two requests, so the second one opens it afresh.
    main.popData->hide();

    main.selectRow(2);
    emit main.lsvData->customContextMenuRequested(QPoint(5, 5));
    // Both captions name the title of the selected entry, here row 2.
    EXPECT_EQ(main.popChange->text(), QStringLiteral("『ソフト』の変更(&C)"));
    EXPECT_EQ(main.popDelete->text(), QStringLiteral("『ソフト』の削除(&D)"));
    EXPECT_TRUE(main.popChange->isVisible());
    main.popData->hide();
}
