// The main window's commands: copies, jump, password display, lock, search, delete, discard,
// return to the start-up state and the CSV exchange.

#include "gui/main/MainWindow.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/AnsiText.h"
#include "gui/widgets/ClickLabel.h"

#include "ProgramTest.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> kEntries = {
    ansi("My Bank,alice,pw-1,https://bank.example,a@example.com,Money,2020/01/01,2020/01/02"),
    ansi("ヂク,bob,pw-2,,b@example.com,Game,,"),
    ansi("ソフト,carol,pw-3,www.soft.example,,Money,,"),
    ansi("mail BANK,dave,pw-4,,,,,"),
};

class MainWindowCommandsTest : public ProgramTest {
protected:
    MainWindowCommandsTest() { startWith(kEntries); }

    QStringList titles() const {
        QStringList out;
        for (int row = 0; row < main->rowCount(); ++row)
            out << main->lsvData->model()->index(row, 0).data().toString();
        return out;
    }
    void expectNotFound() {
        platform.dialogs.expectMessage(Dialogs::Box::Notice,
                                       QStringLiteral("検索結果は見つかりませんでした。"),
                                       Dialogs::Ok, Dialogs::Ok);
    }
    // The file dialog answered with `file`, then the question of the import answered.
    void expectImport(const QString& file, Dialogs::Button answer) {
        platform.dialogs.expectOpenFile(file);
        platform.dialogs.expectMessage(
            Dialogs::Box::Information,
            QStringLiteral("『%1』を読み込みますがよろしいですか？").arg(file),
            Dialogs::Yes | Dialogs::No, answer);
    }
    // The save dialog answered with `file`, then the question of the export answered Yes.
    void expectExport(const QString& file) {
        platform.dialogs.expectSaveFile(file);
        platform.dialogs.expectMessage(Dialogs::Box::Information,
                                       QStringLiteral("CSV形式で書き出しますが、よろしいですか？"),
                                       Dialogs::Yes | Dialogs::No, Dialogs::Yes);
    }
    void answerDelete(const QString& title, Dialogs::Button answer) {
        platform.dialogs.expectMessage(Dialogs::Box::Confirmation,
                                       QStringLiteral("『%1』を消してもいいですか？").arg(title),
                                       Dialogs::Yes | Dialogs::No, answer);
    }
};

} // namespace

TEST_F(MainWindowCommandsTest, CopiesPutTheShownFieldsOnTheClipboard) {
    // Nothing shown yet: the empty text is copied all the same.
    main->mnuCopyLogin->trigger();
    EXPECT_EQ(platform.clipboard.writes, 1);
    EXPECT_EQ(platform.clipboard.text(), QString());

    main->selectRow(0);
    struct Case {
        std::function<void()> copy;
        QString text;
        bool secret;
    } cases[] = {
        // Every copy is entry data: all are marked for clipboard managers not to keep.
        {[&] { main->mnuCopyLogin->trigger(); }, "alice", true},
        {[&] { main->btnF2->click(); }, "pw-1", true}, // the real text, not the mask
        {[&] { emit main->lblCopyPassword->clicked(); }, "pw-1", true},
        {[&] { emit main->imgCopyMail->clicked(); }, "a@example.com", true},
        {[&] { main->btnF4->click(); }, "a@example.com", true},
        {[&] { main->mnuCopyURL->trigger(); }, "https://bank.example", true},
    };
    for (const Case& c : cases) {
        c.copy();
        EXPECT_EQ(platform.clipboard.text(), c.text);
        EXPECT_EQ(platform.clipboard.secret, c.secret) << c.text.toStdString();
    }
    EXPECT_TRUE(platform.sound.played.empty());

    options.copySound = true;
    main->mnuCopyLogin->trigger();
    ASSERT_EQ(platform.sound.played.size(), 1u);
    EXPECT_EQ(platform.sound.played[0], dir / "data" / "copy.wav");
}

TEST_F(MainWindowCommandsTest, JumpHandsOverTheWebSite) {
    main->mnuJump->trigger(); // nothing shown
    main->selectRow(1);       // no web site
    main->btnF3->click();
    main->selectRow(2);
    emit main->lblJump->clicked();
    EXPECT_EQ(platform.shell.opened, QStringList{"www.soft.example"});
}

TEST_F(MainWindowCommandsTest, PasswordShowsForTheOptionsTime) {
    main->selectRow(0);
    options.viewPassword = false;
    main->mnuViewPWClick();
    EXPECT_EQ(main->txtPassword->echoMode(), QLineEdit::Password);

    options.viewPassword = true;
    options.viewPasswordMsec = 700;
    QTest::keyClick(main->lsvData, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(main->txtPassword->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(main->tmrViewPW->isActive());
    EXPECT_EQ(main->tmrViewPW->interval(), 700);
    main->tmrViewPWTimer();
    EXPECT_EQ(main->txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(main->tmrViewPW->isActive());
}

TEST_F(MainWindowCommandsTest, LockHidesEverythingButKeepsCopiesWorking) {
    main->selectRow(0);
    main->btnlock->click();
    EXPECT_TRUE(main->locked());
    EXPECT_TRUE(main->pnlHide->isVisible());
    EXPECT_EQ(main->btnlock->text(), QStringLiteral("ﾛｯｸ"));
    EXPECT_EQ(main->pnlHide->geometry(), QRect(0, 41, 542, 535));
    EXPECT_FALSE(main->mnuFind->isEnabled());

    main->btnF2->click(); // the copies take what the covered boxes hold
    EXPECT_EQ(platform.clipboard.text(), QStringLiteral("pw-1"));
    QTest::keyClick(main.get(), Qt::Key_F, Qt::ControlModifier); // no input box

    main->btnlock->click();
    EXPECT_FALSE(main->pnlHide->isVisible());
    EXPECT_EQ(main->btnlock->text(), QStringLiteral("ｱﾝﾛｯｸ"));
    EXPECT_TRUE(main->mnuFind->isEnabled());
}

// Keys go where the focus is, as a user's keys do: none of them reaches the covered list or
// detail boxes, so the hidden selection never moves (and, with the option that copies the
// shown password, no hidden password reaches the clipboard).
TEST_F(MainWindowCommandsTest, LockedWindowKeepsKeysFromTheCoveredList) {
    options.copyPasswordOnShow = true;
    main->selectRow(0);
    main->lsvData->setFocus();
    main->btnlock->click();
    const int writes = platform.clipboard.writes;
    const auto covered = [&](QWidget* w) {
        return w && (w == main->lsvData || main->lsvData->isAncestorOf(w) ||
                     main->pnlDetail->isAncestorOf(w) || w == main->cmbGenre);
    };
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Backtab,
                        Qt::Key_Backtab, Qt::Key_End, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_PageDown}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : main.get(), key);
        EXPECT_FALSE(covered(QApplication::focusWidget()))
            << QApplication::focusWidget()->objectName().toStdString();
    }
    EXPECT_EQ(main->selectedRow(), 0);
    EXPECT_EQ(platform.clipboard.writes, writes);

    main->btnlock->click(); // unlocked, the list takes keys again
    EXPECT_TRUE(main->lsvData->hasFocus());
    QTest::keyClick(main->lsvData, Qt::Key_Down);
    EXPECT_EQ(main->selectedRow(), 1);
}

TEST_F(MainWindowCommandsTest, SearchFindsTitlesOnCharactersWithoutWrapping) {
    // Cancelled: nothing happens.
    platform.dialogs.expectInput(QStringLiteral("ﾘｽﾄ内検索"), QStringLiteral("検索文字列を記入..."),
                                 std::nullopt);
    main->mnuFind->trigger();
    EXPECT_TRUE(main->SearchBuffer.empty());

    platform.dialogs.expectInput(QStringLiteral("ﾘｽﾄ内検索"), QStringLiteral("検索文字列を記入..."),
                                 QStringLiteral("bank"));
    main->mnuFind->trigger();
    EXPECT_EQ(main->selectedRow(), 0);
    EXPECT_EQ(main->txtTitle->text(), QStringLiteral("My Bank"));
    main->mnuFindN->trigger();
    EXPECT_EQ(main->selectedRow(), 3);
    expectNotFound(); // the last row: no wrap-around
    main->mnuFindN->trigger();
    main->mnuFindB->trigger();
    EXPECT_EQ(main->selectedRow(), 0);
    expectNotFound(); // the first row
    main->mnuFindB->trigger();

    // The input box offers the last text; "ア" is not found in "ヂク".
    platform.dialogs.expectInput(QStringLiteral("ﾘｽﾄ内検索"), QStringLiteral("検索文字列を記入..."),
                                 QStringLiteral("ア"));
    expectNotFound();
    main->mnuFind->trigger();
    EXPECT_EQ(platform.dialogs.lastInputValue, QStringLiteral("bank"));
    platform.dialogs.expectMessage(Dialogs::Box::Notice,
                                   QStringLiteral("現在の検索文字列バッファ : ア"), Dialogs::Ok,
                                   Dialogs::Ok);
    main->mnuBuffer->trigger();

    // No row selected: find next starts at the top, find previous finds nothing.
    main->SearchBuffer = ansi("ソ");
    main->selectRow(-1);
    main->mnuFindN->trigger();
    EXPECT_EQ(main->selectedRow(), 2);
    main->selectRow(-1);
    expectNotFound();
    main->mnuFindB->trigger();

    // A genre filter limits the search.
    main->LoadData(ansi("Money"));
    main->SearchBuffer = "BANK";
    main->mnuFindN->trigger();
    EXPECT_EQ(main->selectedRow(), 0);
    expectNotFound();
    main->mnuFindN->trigger();
}

TEST_F(MainWindowCommandsTest, DeleteSelectsTheEntryThatMovesUp) {
    main->selectRow(1);
    answerDelete(QStringLiteral("ヂク"), Dialogs::No);
    main->mnuDelete->trigger();
    EXPECT_EQ(main->vault.EntryList, kEntries);
    EXPECT_FALSE(main->vault.DataModified);

    answerDelete(QStringLiteral("ヂク"), Dialogs::Yes);
    QTest::keyClick(main->lsvData, Qt::Key_Delete); // the Del key of the menu
    EXPECT_EQ(titles(), (QStringList{"My Bank", "ソフト", "mail BANK"}));
    EXPECT_EQ(main->selectedRow(), 1);
    EXPECT_EQ(main->txtTitle->text(), QStringLiteral("ソフト"));
    EXPECT_TRUE(main->vault.DataModified);

    answerDelete(QStringLiteral("mail BANK"), Dialogs::Yes);
    main->selectRow(2);
    main->btnDelete->click();
    EXPECT_EQ(main->selectedRow(), -1);
    EXPECT_EQ(main->txtTitle->text(), QStringLiteral("mail BANK")); // still shown

    answerDelete(QStringLiteral("My Bank"), Dialogs::Yes);
    main->selectRow(0);
    main->popDelete->trigger();
    EXPECT_EQ(main->selectedRow(), -1);
    EXPECT_EQ(main->vault.EntryList, (std::vector<std::string>{kEntries[2]}));
    main->mnuDeleteClick(); // nothing selected: nothing asked
}

TEST_F(MainWindowCommandsTest, DeleteUnderAFilterRemovesTheRightLine) {
    main->LoadData(ansi("Money"));
    main->selectRow(1);
    answerDelete(QStringLiteral("ソフト"), Dialogs::Yes);
    main->mnuDeleteClick();
    EXPECT_EQ(main->vault.EntryList,
              (std::vector<std::string>{kEntries[0], kEntries[1], kEntries[3]}));
    EXPECT_EQ(titles(), QStringList{"My Bank"});
    main->selectRow(0);
    main->mnuDownClick(); // rows still stand for the right lines
    EXPECT_EQ(main->vault.EntryList[0], kEntries[0]);
}

TEST_F(MainWindowCommandsTest, DiscardThenReturnToTheStartUpData) {
    const QString killText = QStringLiteral(
        "データをすべて破棄します。破棄した後に回復するには、終了時に「いいえ」を選択するか、"
        "起動時の状態に戻すかを行って下さい。");
    const QString backText = QStringLiteral("データを起動時の状態に戻しますが、よろしいですか？");
    platform.dialogs.expectMessage(Dialogs::Box::Warning, killText, Dialogs::Yes | Dialogs::Cancel,
                                   Dialogs::Cancel);
    main->mnuKill->trigger();
    EXPECT_EQ(main->vault.EntryList.size(), 4u);

    main->selectRow(0);
    platform.dialogs.expectMessage(Dialogs::Box::Warning, killText, Dialogs::Yes | Dialogs::Cancel,
                                   Dialogs::Yes);
    main->mnuKill->trigger();
    EXPECT_TRUE(main->vault.EntryList.empty());
    EXPECT_EQ(main->rowCount(), 0);
    EXPECT_EQ(main->vault.LoginList().size(), 0u);
    EXPECT_EQ(main->cmbGenre->count(), 4); // the selector keeps its items
    EXPECT_EQ(main->txtTitle->text(), QStringLiteral("My Bank"));
    EXPECT_TRUE(main->vault.DataModified);

    platform.dialogs.expectMessage(Dialogs::Box::Warning, backText, Dialogs::Yes | Dialogs::Cancel,
                                   Dialogs::Yes);
    main->mnuDataInitialize->trigger();
    EXPECT_EQ(main->vault.EntryList, kEntries);
    EXPECT_EQ(main->rowCount(), 4);
    EXPECT_TRUE(main->vault.DataModified); // the next close still asks
    EXPECT_EQ(main->vault.StartupList, kEntries);
}

TEST_F(MainWindowCommandsTest, CsvExportAndImportRoundTrip) {
    const QString file = QString::fromStdString((dir / "out.csv").string());
    main->LoadData(ansi("Money")); // the export writes every entry all the same
    expectExport(file);
    platform.dialogs.expectMessage(Dialogs::Box::Notice, QStringLiteral("書き出しが終わりました。"),
                                   Dialogs::Ok, Dialogs::Ok);
    main->mnuWriteCSV->trigger();
    EXPECT_EQ(readBytes(dir / "out.csv"), kEntries[0] + "\r\n" + kEntries[1] + "\r\n" +
                                              kEntries[2] + "\r\n" + kEntries[3] + "\r\n");
    EXPECT_EQ(modeOf(dir / "out.csv"), 0600u);
    EXPECT_FALSE(main->vault.DataModified);
    ASSERT_EQ(platform.dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(platform.dialogs.fileRequests[0].defaultSuffix, QStringLiteral("csv"));

    main->vault.EntryList = {"other,,,,,,,"};
    expectImport(file, Dialogs::Yes);
    main->mnuReadCSV->trigger();
    EXPECT_EQ(main->vault.EntryList, kEntries);
    EXPECT_EQ(main->rowCount(), 4); // rebuilt without a filter
    EXPECT_TRUE(main->vault.DataModified);
}

TEST_F(MainWindowCommandsTest, CsvFailuresChangeNothing) {
    // Export into a folder: the error, never the message that it finished.
    std::filesystem::create_directory(dir / "folder.csv");
    expectExport(QString::fromStdString((dir / "folder.csv").string()));
    platform.dialogs.expectMessage(Dialogs::Box::Error,
                                   QString::fromStdString((dir / "folder.csv").string()) +
                                       "の書き込みに失敗しました。(Is a directory)",
                                   Dialogs::Ok, Dialogs::Ok);
    main->mnuWriteCSV->trigger();

    // Import of a file that is gone: the entries stay.
    const QString gone = QString::fromStdString((dir / "gone.csv").string());
    expectImport(gone, Dialogs::Yes);
    platform.dialogs.expectMessage(Dialogs::Box::Error, gone + "の情報の取得に失敗しました。",
                                   Dialogs::Ok, Dialogs::Ok);
    main->mnuReadCSV->trigger();
    EXPECT_EQ(main->vault.EntryList, kEntries);
    EXPECT_FALSE(main->vault.DataModified);

    // Cancelled dialogs and No answers stop at once.
    platform.dialogs.expectOpenFile(QString());
    main->mnuReadCSV->trigger();
    expectImport(gone, Dialogs::No);
    main->mnuReadCSV->trigger();
    EXPECT_EQ(main->vault.EntryList, kEntries);
}

TEST_F(MainWindowCommandsTest, ImportingAnEmptyFileEmptiesTheList) {
    writeBytes(dir / "empty.csv", "");
    const QString file = QString::fromStdString((dir / "empty.csv").string());
    expectImport(file, Dialogs::Yes);
    main->mnuReadCSV->trigger();
    EXPECT_TRUE(main->vault.EntryList.empty());
    EXPECT_EQ(main->rowCount(), 0);
    EXPECT_TRUE(main->vault.DataModified);
}

TEST_F(MainWindowCommandsTest, OddFilesImportWithoutTrouble) {
    // A 10 MB line without commas, NUL bytes, bytes that are not CP932 and a lone lead byte.
    std::string text(10 << 20, 'x');
    text += "\r\n" + std::string(64, '\0') + "\n\x80\xFF,\x83\r\x83";
    writeBytes(dir / "odd.csv", text);
    const QString file = QString::fromStdString((dir / "odd.csv").string());
    expectImport(file, Dialogs::Yes);
    main->mnuReadCSV->trigger();
    ASSERT_EQ(main->vault.EntryList.size(), 4u);
    EXPECT_EQ(main->vault.EntryList[0].size(), 10u << 20); // kept as bytes
    EXPECT_EQ(main->vault.EntryList[2], "\x80\xFF,\x83");
    for (int row = 0; row < 4; ++row)
        main->selectRow(row);
    EXPECT_EQ(main->txtTitle->text(), QString()); // no comma: an empty title
    main->selectRow(2);
    EXPECT_EQ(main->txtTitle->text(), QStringLiteral("\uFFFD\uFFFD"));
    main->repaint(); // the list paints the huge line without decoding all of it
    expectExport(QString::fromStdString((dir / "back.csv").string()));
    platform.dialogs.expectMessage(Dialogs::Box::Notice, QStringLiteral("書き出しが終わりました。"),
                                   Dialogs::Ok, Dialogs::Ok);
    main->mnuWriteCSV->trigger();
    // Written back, the lines come out as they went in (with CR LF line ends).
    EXPECT_EQ(readBytes(dir / "back.csv"), std::string(10 << 20, 'x') + "\r\n" +
                                               std::string(64, '\0') +
                                               "\r\n\x80\xFF,\x83\r\n\x83\r\n");
}
