// Moving in from and out to other password managers, through the main window's commands, the
// real preview and export windows, and the fake's answers to the file dialogs and questions.

#include "core/import/Formats.h"
#include "core/import/ImportFile.h"
#include "gui/import/ExportDialog.h"
#include "gui/import/ImportPreviewDialog.h"
#include "gui/main/MainWindow.h"
#include "gui/platform/AnsiText.h"

#include "ImportScript.h"
#include "ProgramTest.h"
#include "TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// The starting vault. The title of its first entry is the one the imported my bank rows match
// without regard to letter case.
const std::vector<std::string> kEntries = {
    ansi("My Bank,alice,pw-1,https://bank.example,a@example.com,Money,2020/01/01,2020/01/02"),
    ansi("ソフト,carol,pw-3,www.soft.example,,Game,2020/01/01,2020/01/01"),
};

// A Chrome export: a title already in the list (other letter case), a new entry with notes, a
// password with a comma and a title with an emoji.
const std::string kChrome = "name,url,username,password,note\r\n"
                            "my bank,https://bank.example,alice2,new-pw,\r\n"
                            "新しい店,https://shop.example.jp,taro,pw-s,会員番号 12\r\n"
                            "コンマ,https://c.example,u,\"a,b\",\r\n"
                            "猫🐱,https://cat.example,neko,pw-c,\r\n";

// A key sent where the focus is, as a user's keys go.
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Shortcuts and arrow keys act on whichever widget the dialog's focus chain has reached.
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
}

class ImportExportTest : public ProgramTest {
protected:
    ImportExportTest() { startWith(kEntries); }

    // Writes the bytes into the test directory and returns the full path, in the form the
    // open-file answer takes.
    QString file(const char* name, std::string_view bytes) {
        writeBytes(dir.path() / name, bytes);
        return QString::fromStdString((dir.path() / name).string());
    }

    // The real preview of `name` in its real modal loop: `drive` runs once it shows.
    void previewInItsLoop(const QString& name,
                          const std::function<void(ImportPreviewDialog&)>& drive) {
        // The open-file answer is queued first, then the preview as a modal handler that runs the
        // dialog's own exec.
        platform.dialogs.expectOpenFile(name);
        platform.dialogs.expectModal([drive](QDialog& d) {
            auto& p = dynamic_cast<ImportPreviewDialog&>(d);
            // A zero-delay timer posts drive into exec's event loop, so it runs once the dialog is
            // showing. drive must end the loop by importing or rejecting, or exec never returns.
            QTimer::singleShot(0, &p, [&p, drive] {
                QApplication::setActiveWindow(&p); // as the window manager does
                drive(p);
            });
            return p.exec();
        });
    }

    // Converts each stored line with toQString, so the checks compare UTF-8 text rather than the
    // vault's own byte encoding.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (std::string_view line : main->vault.EntryList)
            out.push_back(toQString(line).toStdString());
        return out;
    }
};

} // namespace

// A Chrome file of four rows. The preview counts the rows and names what happens to each, and the
// import follows the choices made in it.
TEST_F(ImportExportTest, ThePreviewShowsEveryRowAndTheImportFollowsTheChoices) {
    const QString name = file("chrome.csv", kChrome);
    expectImport(platform.dialogs, name, [](ImportPreviewDialog& p) {
        EXPECT_EQ(p.cmbFormat->currentText(), QStringLiteral("Chrome"));
        EXPECT_TRUE(p.cmbFormat->isEnabled()); // a CSV file may be taken as another format
        EXPECT_FALSE(p.cmbGroup->isEnabled()); // no nested groups
        EXPECT_EQ(p.tblRows->model()->rowCount(), 4);
        // Of the four rows, one has data that cannot be imported (the note), two cannot be stored
        // as they are (the comma password and the emoji title) and one shares a title. So two are
        // added and two skipped.
        EXPECT_EQ(p.lblCounts->text(),
                  QStringLiteral("全 4 行: そのまま取り込める行 0、取り込めないデータがある行 1、"
                                 "そのままでは保存できない行 2、同じタイトルがある行 1、"
                                 "パスワードではない行 0\n"
                                 "追加 2 件、置き換え 0 件、読み込まない行 2\n"
                                 "メモとワンタイムパスワードは、暗号化したデータファイルに"
                                 "保存されます。コンマや絵文字などを含む値も、そのまま保存"
                                 "されます（ｵﾌﾟｼｮﾝの「ﾃﾞｰﾀﾌｧｲﾙをﾊﾟｽﾜｰﾄﾞで暗号化する」）。"));
        const auto cell = [&](int row, int column) {
            return p.tblRows->model()->index(row, column).data().toString();
        };
        // The row whose title matches My Bank without regard to case is given a number and added
        // beside it.
        EXPECT_EQ(cell(0, 1), QStringLiteral("my bank (2)"));
        EXPECT_EQ(cell(1, 4), QStringLiteral("メモは取り込まれません。メモは、暗号化した"
                                             "データファイルなら保存されます。"));
        // Under the default comma choice, the row with the comma password is skipped.
        EXPECT_EQ(cell(2, 3), QStringLiteral("読み込まない"));
        EXPECT_EQ(cell(2, 4), QStringLiteral("パスワードにコンマがあります。暗号化した"
                                             "データファイルなら、パスワードはそのまま保存"
                                             "されます。"));
        // Stripping the emoji: the row is added, marked.
        p.cmbNoCp932->setCurrentIndex(1);
        EXPECT_EQ(cell(3, 1), QStringLiteral("猫 [文字削除]"));
        EXPECT_EQ(cell(3, 3), QStringLiteral("追加"));
        p.btnImport->click();
    });
    // Three rows are added now, counting the emoji row. The comma row is still skipped.
    platform.dialogs.expectMessage(
        Dialogs::Box::Notice,
        QStringLiteral("3 件を追加し、0 件を置き換えました。読み込まなかった行は 1 行です。"),
        Dialogs::Ok, Dialogs::Ok);
    main->mnuImport->trigger();
    EXPECT_TRUE(platform.dialogs.done());
    // The imported rows follow the two existing lines in file order, without the comma row. Mail
    // and genre are empty because the file has no columns for them.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           toQString(kEntries[0]).toStdString(),
                           toQString(kEntries[1]).toStdString(),
                           "my bank (2),alice2,new-pw,https://bank.example,,,2026/12/12,2026/12/12",
                           "新しい店,taro,pw-s,https://shop.example.jp,,,2026/12/12,2026/12/12",
                           "猫 [文字削除],neko,pw-c,https://cat.example,,,2026/12/12,2026/12/12",
                       }));
    EXPECT_EQ(main->rowCount(), 5);
    EXPECT_TRUE(main->vault.DataModified);

    // One step back: the data as it was at the start.
    platform.dialogs.expectMessage(
        Dialogs::Box::Warning, QStringLiteral("データを起動時の状態に戻しますが、よろしいですか？"),
        Dialogs::Yes | Dialogs::Cancel, Dialogs::Yes);
    // Data initialize asks once and goes back to the lines loaded at start, dropping the whole
    // import.
    main->mnuDataInitialize->trigger();
    EXPECT_EQ(main->vault.EntryList, EntryLines(kEntries));
}

// A Bitwarden export with a note and a one-time password, a password with a comma, a title
// with an emoji and a title already in the list.
const std::string kBitwarden =
    "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
    "login_totp\r\n"
    ",,login,新しい店,\"会員番号 12\r\n本店\",,0,https://shop.example.jp,taro,pw-s,JBSWY3DP\r\n"
    ",,login,コンマ,,,0,https://c.example,u,\"a,b\",\r\n"
    ",,login,猫🐱,,,0,https://cat.example,neko,pw-c,\r\n"
    ",,login,my bank,,,0,https://bank.example,alice2,new-pw,\r\n";

// Into a sealed vault every row is stored as it is: the note, the one-time password and the
// values its line cannot hold go with the entry, the fault choices do not apply, and the
// preview names nothing as lost. Taking the import back takes them back too.
TEST_F(ImportExportTest, ASealedVaultTakesNotesCodesAndExactValues) {
    // A sealed vault keeps what a line cannot hold in the entry's extras.
    main->vault.DataFileSealed = true;
    expectImport(platform.dialogs, file("bitwarden.csv", kBitwarden), [](ImportPreviewDialog& p) {
        // Nothing needs changing in a sealed vault, so the comma, non-CP932 and control-character
        // choices are disabled; only the duplicate choice still applies.
        for (QComboBox* box : {p.cmbComma, p.cmbNoCp932, p.cmbControl})
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        EXPECT_TRUE(p.cmbDuplicate->isEnabled());
        EXPECT_EQ(p.lblCounts->text(),
                  QStringLiteral("全 4 行: そのまま取り込める行 3、取り込めないデータがある行 0、"
                                 "そのままでは保存できない行 0、同じタイトルがある行 1、"
                                 "パスワードではない行 0\n"
                                 "追加 4 件、置き換え 0 件、読み込まない行 0"));
        const auto cell = [&](int row, int column) {
            return p.tblRows->model()->index(row, column).data().toString();
        };
        // The first row has a note but no detail text, since nothing is lost.
        EXPECT_EQ(cell(0, 4), QString());
        EXPECT_EQ(cell(1, 3), QStringLiteral("追加"));
        // The emoji title is shown as it is, not stripped.
        EXPECT_EQ(cell(2, 1), QStringLiteral("猫🐱"));
        EXPECT_EQ(cell(3, 1), QStringLiteral("my bank (2)"));
        EXPECT_EQ(p.lblDetail->text(), QStringLiteral("1 行目: 追加 そのまま取り込みます。"));
        p.btnImport->click();
    });
    platform.dialogs.expectMessage(
        Dialogs::Box::Notice,
        QStringLiteral("4 件を追加し、0 件を置き換えました。読み込まなかった行は 0 行です。"),
        Dialogs::Ok, Dialogs::Ok);
    main->mnuImport->trigger();
    EXPECT_TRUE(platform.dialogs.done());
    // Each line holds only what it can: the comma is gone from the password and the emoji from the
    // title, while the exact values stay in the extras.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           toQString(kEntries[0]).toStdString(),
                           toQString(kEntries[1]).toStdString(),
                           "新しい店,taro,pw-s,https://shop.example.jp,,,2026/12/12,2026/12/12",
                           "コンマ,u,ab,https://c.example,,,2026/12/12,2026/12/12",
                           "猫,neko,pw-c,https://cat.example,,,2026/12/12,2026/12/12",
                           "my bank (2),alice2,new-pw,https://bank.example,,,2026/12/12,2026/12/12",
                       }));
    const EntryLines& list = main->vault.EntryList;
    // Row 2 is the first imported row, and it carries the multi-line note and the one-time
    // password.
    ASSERT_NE(list.extrasOf(2), nullptr);
    EXPECT_EQ(list.extrasOf(2)->note, "会員番号 12\r\n本店");
    // The bare secret from the login_totp column becomes an otpauth URI. Its label is the
    // percent-encoded title, followed by SHA1, six digits and a 30 second period.
    EXPECT_EQ(list.extrasOf(2)->otp,
              "otpauth://totp/%E6%96%B0%E3%81%97%E3%81%84%E5%BA%97?secret=JBSWY3DP&"
              "algorithm=SHA1&digits=6&period=30");
    // fieldText takes the exact value from the extras where the line could not hold it.
    EXPECT_EQ(fieldText(entryField(list[3], FieldPassword), list.extrasOf(3), FieldPassword),
              "a,b");
    EXPECT_EQ(fieldText(entryField(list[4], FieldTitle), list.extrasOf(4), FieldTitle), "猫🐱");
    // The my bank row fits its line entirely, so it has no extras.
    EXPECT_EQ(list.extrasOf(5), nullptr);

    platform.dialogs.expectMessage(
        Dialogs::Box::Warning,
        QStringLiteral(
            "最後の読み込みを取り消して、読み込む前の状態に戻しますが、よろしいですか？"),
        Dialogs::Yes | Dialogs::Cancel, Dialogs::Yes);
    // Undoing the import asks once and restores the list as it was, extras included.
    main->mnuUndoImport->trigger();
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_EQ(main->vault.EntryList, EntryLines(kEntries));
    EXPECT_FALSE(main->vault.EntryList.hasExtras());
}

// Replacing an entry of a sealed vault keeps its note and code where the row has none, and the
// undo gives the entry back with its own.
TEST_F(ImportExportTest, ReplacingInASealedVaultKeepsTheEntrysNoteAndUndoGivesItBack) {
    main->vault.DataFileSealed = true;
    // Gives the first entry extras with a note and a one-time password, so a replace must choose
    // between them and the file's values.
    const StoredEntry bank = storeEntry({"My Bank", "alice", "pw-1", "https://bank.example",
                                         "a@example.com", "Money", "2020/01/01", "2020/01/02"},
                                        "支店 001", "otpauth://totp/bank?secret=JBSWY3DP");
    main->vault.EntryList.set(0, bank.line, bank.extras);
    // A copy to compare against after the undo.
    const EntryLines before = main->vault.EntryList;
    expectImport(platform.dialogs, file("bitwarden.csv", kBitwarden), [](ImportPreviewDialog& p) {
        p.cmbDuplicate->setCurrentIndex(2); // 置き換える
        // Row 3, my bank, will replace My Bank. Title, login, password and updated date change;
        // fields the file leaves empty keep the entry's values, note and code included.
        EXPECT_EQ(p.tblRows->model()->index(3, 4).data().toString(),
                  QStringLiteral("同じタイトルの項目を置き換えます。変わる項目: タイトル・"
                                 "ログイン名・パスワード・更新日。ファイルで空のメールアドレス・"
                                 "ジャンル・登録日・メモ・ワンタイムパスワードは、今の値のまま"
                                 "です。"));
        p.btnImport->click();
    });
    platform.dialogs.expectMessage(
        Dialogs::Box::Notice,
        QStringLiteral("3 件を追加し、1 件を置き換えました。読み込まなかった行は 0 行です。"),
        Dialogs::Ok, Dialogs::Ok);
    main->mnuImport->trigger();
    EXPECT_TRUE(platform.dialogs.done());
    const EntryLines& list = main->vault.EntryList;
    // The title takes the file's letter case, while mail, genre and registered date stay as they
    // were.
    EXPECT_EQ(toQString(list[0]),
              QStringLiteral("my bank,alice2,new-pw,https://bank.example,a@example.com,Money,"
                             "2020/01/01,2026/12/12"));
    ASSERT_NE(list.extrasOf(0), nullptr);
    // The entry's own note and code stay, since the file has none for this row.
    EXPECT_EQ(list.extrasOf(0)->note, "支店 001");
    EXPECT_EQ(list.extrasOf(0)->otp, "otpauth://totp/bank?secret=JBSWY3DP");

    platform.dialogs.expectMessage(
        Dialogs::Box::Warning,
        QStringLiteral(
            "最後の読み込みを取り消して、読み込む前の状態に戻しますが、よろしいですか？"),
        Dialogs::Yes | Dialogs::Cancel, Dialogs::Yes);
    main->mnuUndoImport->trigger();
    EXPECT_TRUE(platform.dialogs.done());
    // The undo gives the entry back with its original extras.
    EXPECT_EQ(main->vault.EntryList, before);
}

TEST_F(ImportExportTest, TheKeyboardWorksThePreview) {
    previewInItsLoop(file("chrome.csv", kChrome), [](ImportPreviewDialog& p) {
        // The format box has the focus when the preview opens.
        EXPECT_EQ(QApplication::focusWidget(), p.cmbFormat);
        // Alt+D goes to the duplicate choice, Down picks "置き換える", Alt+I imports.
        key(Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), p.cmbDuplicate);
        key(Qt::Key_Down);
        // Down moves from the default choice to index 2, the replace choice.
        EXPECT_EQ(p.cmbDuplicate->currentIndex(), 2);
        // The my bank row now shows that it will replace.
        EXPECT_EQ(p.tblRows->model()->index(0, 3).data().toString(), QStringLiteral("置き換え"));
        if (QApplication::focusWidget() != p.cmbDuplicate) p.reject(); // never hang
        key(Qt::Key_I, Qt::AltModifier);
    });
    // One row added and one replaced. The note row adds, and the comma and emoji rows stay skipped
    // under the default choices.
    platform.dialogs.expectMessage(
        Dialogs::Box::Notice,
        QStringLiteral("1 件を追加し、1 件を置き換えました。読み込まなかった行は 2 行です。"),
        Dialogs::Ok, Dialogs::Ok);
    main->mnuImport->trigger();
    EXPECT_TRUE(platform.dialogs.done());
    // Still three lines: the replaced entry stays at index 0 instead of being appended.
    ASSERT_EQ(main->vault.EntryList.size(), 3u);
    // Replaced where it stood, with the file's letter case; what the file does not carry
    // (mail address, genre, registered date) is kept.
    EXPECT_EQ(toQString(main->vault.EntryList[0]),
              QStringLiteral("my bank,alice2,new-pw,https://bank.example,a@example.com,Money,"
                             "2020/01/01,2026/12/12"));
}

// The table is one stop of Tab, reached with Alt+R; the arrows walk its rows and the whole
// detail of the current row is shown below it.
TEST_F(ImportExportTest, TheRowTableIsOneTabStopWithItsDetailBelow) {
    previewInItsLoop(file("chrome.csv", kChrome), [](ImportPreviewDialog& p) {
        // The detail of the current row, which is row 1 when the preview opens, is shown in full
        // below the table.
        EXPECT_EQ(p.lblDetail->text(),
                  QStringLiteral("1 行目: 追加 同じタイトルの項目があるため、番号を付けて"
                                 "追加します。"));
        // Alt+R puts the focus in the table.
        key(Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), p.tblRows);
        key(Qt::Key_Down);
        // Two presses of Down reach the third row, the one with the comma password.
        key(Qt::Key_Down);
        EXPECT_EQ(p.lblDetail->text(),
                  QStringLiteral("3 行目: 読み込まない パスワードにコンマがあります。"
                                 "暗号化したデータファイルなら、パスワードはそのまま保存"
                                 "されます。"));
        // Tab leaves the table instead of moving between its cells.
        key(Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), p.tblRows);
        EXPECT_EQ(p.tblRows->currentIndex().row(), 2); // Tab did not walk the cells
        p.reject();
    });
    main->mnuImport->trigger();
    EXPECT_TRUE(platform.dialogs.done());
}

// 読み込みを取り消す takes back the last import alone, and only while the list is as the
// import left it.
TEST_F(ImportExportTest, TheImportAloneCanBeTakenBack) {
    // Each run adds two rows and skips two, and expects exactly that notice.
    const auto importChrome = [&] {
        expectImport(platform.dialogs, file("chrome.csv", kChrome),
                     [](ImportPreviewDialog& p) { p.btnImport->click(); });
        platform.dialogs.expectMessage(
            Dialogs::Box::Notice,
            QStringLiteral("2 件を追加し、0 件を置き換えました。読み込まなかった行は 2 行です。"),
            Dialogs::Ok, Dialogs::Ok);
        main->mnuImport->trigger();
        ASSERT_TRUE(platform.dialogs.done());
    };
    // Emitting aboutToShow makes the Edit menu update the enabled state of its items, as it does
    // when the menu opens.
    const auto undoEnabled = [&] {
        emit main->mnuEdit->aboutToShow();
        return main->mnuUndoImport->isEnabled();
    };
    // There is nothing to undo before any import.
    EXPECT_FALSE(undoEnabled());

    // An edit before the import stays; the import goes.
    main->vault.EntryList.set(
        1, ansi("ソフト,carol,pw-4,www.soft.example,,Game,2020/01/01,2021/01/01"));
    // The list with the edit, which the undo must keep.
    const EntryLines edited = main->vault.EntryList;
    importChrome();
    // The two starting lines plus two added.
    EXPECT_EQ(main->vault.EntryList.size(), 4u);
    EXPECT_TRUE(undoEnabled());
    platform.dialogs.expectMessage(
        Dialogs::Box::Warning,
        QStringLiteral(
            "最後の読み込みを取り消して、読み込む前の状態に戻しますが、よろしいですか？"),
        Dialogs::Yes | Dialogs::Cancel, Dialogs::Yes);
    main->mnuUndoImport->trigger();
    EXPECT_TRUE(platform.dialogs.done());
    // The edit made before the import is still there.
    EXPECT_EQ(main->vault.EntryList, edited);
    EXPECT_EQ(main->rowCount(), 2);
    EXPECT_FALSE(undoEnabled());

    // A change after the import ends the chance: nothing is asked, nothing changes.
    importChrome();
    // Initializing after the import changes the list, which ends the chance to undo.
    platform.dialogs.expectMessage(
        Dialogs::Box::Warning, QStringLiteral("データを起動時の状態に戻しますが、よろしいですか？"),
        Dialogs::Yes | Dialogs::Cancel, Dialogs::Yes);
    main->mnuDataInitialize->trigger();
    EXPECT_FALSE(undoEnabled());
    // Asks nothing and changes nothing; done() below confirms that no question was left
    // unanswered.
    main->mnuUndoImport->trigger();
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_EQ(main->vault.EntryList, EntryLines(kEntries));

    // Locked, it is off.
    importChrome();
    main->btnlockClick(); // locks
    // Locking turns the undo off even with an import still to take back.
    EXPECT_FALSE(undoEnabled());
}

// The idle lock may close while the preview is open: 読み込む then changes nothing.
TEST_F(ImportExportTest, ALockThatClosedDuringThePreviewKeepsTheList) {
    // Locking from inside the preview, as the idle lock does, makes the import button change
    // nothing, so no notice is queued.
    expectImport(platform.dialogs, file("chrome.csv", kChrome), [this](ImportPreviewDialog& p) {
        main->btnlockClick(); // locks
        p.btnImport->click();
    });
    main->mnuImport->trigger();
    EXPECT_TRUE(platform.dialogs.done()); // no notice
    EXPECT_EQ(main->vault.EntryList, EntryLines(kEntries));
    EXPECT_FALSE(main->vault.DataModified);
}

TEST_F(ImportExportTest, CancelAndEscapeChangeNothing) {
    const QString name = file("chrome.csv", kChrome);
    // Cancel closes the first preview without importing.
    expectImport(platform.dialogs, name, [](ImportPreviewDialog& p) { p.btnCancel->click(); });
    main->mnuImport->trigger();
    // Escape closes the second preview without importing.
    expectImport(platform.dialogs, name, [](ImportPreviewDialog&) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    main->mnuImport->trigger();
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_EQ(main->vault.EntryList, EntryLines(kEntries));
    EXPECT_FALSE(main->vault.DataModified);
}

// Each bad file gets one error box that names the file and the reason, and the vault stays as it
// started.
TEST_F(ImportExportTest, BadFilesSayWhyAndChangeNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    // The cases are unknown headers, an empty file, an unclosed quote, non-text bytes, a cut-off
    // JSON document and XML with a document type declaration. The explicit length of 16 keeps the
    // embedded NUL bytes that a C string would cut off.
    const Case cases[] = {
        {"unknown.csv", "a,b,c\r\n1,2,3\r\n",
         "1 行目の見出しに、タイトルまたは URL、ユーザー名、パスワードの列が見つかりません。"
         "パスワード管理ソフトやブラウザーが書き出した CSV ファイルをそのまま選んでください。"},
        {"empty.csv", "", "ファイルが空です。"},
        {"broken.csv", "name,url,username,password\r\n\"open,x,y,z\r\n",
         "CSV の 2 行目で始まった引用符が閉じられないまま、ファイルが終わっています。"},
        {"binary.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "テキストのファイルではありません。パスワード管理ソフトやブラウザーが書き出したファイルを"
         "選んでください。"},
        {"truncated.json", "{\"encrypted\": false, \"items\": [{\"type\": 1, \"na",
         "JSON が 1 行目で終わっていて、続きがありません。"
         "ファイルが途中で切れていないか確かめてください。"},
        {"doctype.xml",
         "<?xml version=\"1.0\"?><!DOCTYPE KeePassFile [<!ENTITY a \"x\">]><KeePassFile/>",
         "文書型宣言（<!DOCTYPE>）のある XML は読み込みません。"
         "KeePass や KeePassXC のエクスポートには文書型宣言はありません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = file(c.name, c.bytes);
        platform.dialogs.expectOpenFile(name);
        // The error text is the file's full path followed by the reason on a second line.
        platform.dialogs.expectMessage(
            Dialogs::Box::Error,
            QStringLiteral("『%1』は読み込めません。\n%2").arg(name, QString::fromUtf8(c.why)),
            Dialogs::Ok, Dialogs::Ok);
        main->mnuImport->trigger();
        EXPECT_TRUE(platform.dialogs.done());
    }
    EXPECT_EQ(main->vault.EntryList, EntryLines(kEntries));
    EXPECT_FALSE(main->vault.DataModified);
}

TEST_F(ImportExportTest, TheFormatCanBeCorrected) {
    // An Apple header, with the columns URL and OTPAuth.
    const std::string apple = "Title,URL,Username,Password,Notes,OTPAuth\r\n"
                              "店,https://shop.example,u,pw,,\r\n";
    const std::string chrome = "name,url,username,password,note\r\n"
                               "店,https://shop.example,u,pw,会員番号 12\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* readAs;
        const char* takenAs;
        const char* refusal; // empty: taken, the row's details below
        const char* details;
        const char* line;
    };
    // Each case reads the file as its detected format, switches to another and checks either the
    // refusal or the row's details.
    const Case cases[] = {
        // 1Password's columns are "Title" and "Url": "URL" is not read, and named.
        {"apple as 1Password", apple, "Apple", "1Password", "", "列「URL」は取り込まれません。",
         "店,u,pw,,,,2026/12/12,2026/12/12"},
        // LastPass has no note column: the note is named as not carried.
        {"chrome as LastPass", chrome, "Chrome", "LastPass", "",
         "同じタイトルの項目があるため、番号を付けて追加します。列「note」は取り込まれません。",
         "店 (2),u,pw,https://shop.example,,,2026/12/12,2026/12/12"},
        // Without 1Password's key columns the rows would be empty entries: refused.
        {"chrome as 1Password", chrome, "Chrome", "1Password",
         "このファイルの見出しには、1Password の形式に要る列 「Title」、「Username」、"
         "「Password」 がありません。",
         "同じタイトルの項目があるため、番号を付けて追加します。メモは取り込まれません。"
         "メモは、暗号化したデータファイルなら保存されます。",
         "店 (3),u,pw,https://shop.example,,,2026/12/12,2026/12/12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew in each round, since each case adds one line. That is also why the titles are
        // numbered (2) and (3) in the later cases.
        EntryLines before = main->vault.EntryList;
        expectImport(platform.dialogs, file("file.csv", c.bytes), [&](ImportPreviewDialog& p) {
            EXPECT_EQ(p.cmbFormat->currentText(), QString::fromUtf8(c.readAs));
            // setCurrentIndex does not emit activated, which only a user's choice does. Emitting
            // it runs the dialog's handling of such a choice.
            p.cmbFormat->setCurrentIndex(p.cmbFormat->findText(QString::fromUtf8(c.takenAs)));
            emit p.cmbFormat->activated(p.cmbFormat->currentIndex());
            // A refused choice goes back to the format read.
            EXPECT_EQ(p.cmbFormat->currentText(),
                      QString::fromUtf8(*c.refusal ? c.readAs : c.takenAs));
            EXPECT_EQ(p.tblRows->model()->index(0, 4).data().toString(),
                      QString::fromUtf8(c.details));
            p.btnImport->click();
        });
        // The refusal box comes up inside the preview, before the import's notice, so it is queued
        // first.
        if (*c.refusal) // within the preview
            platform.dialogs.expectMessage(Dialogs::Box::Error, QString::fromUtf8(c.refusal),
                                           Dialogs::Ok, Dialogs::Ok);
        platform.dialogs.expectMessage(
            Dialogs::Box::Notice,
            QStringLiteral("1 件を追加し、0 件を置き換えました。読み込まなかった行は 0 行です。"),
            Dialogs::Ok, Dialogs::Ok);
        main->mnuImport->trigger();
        EXPECT_TRUE(platform.dialogs.done());
        // Each case adds exactly one line.
        ASSERT_EQ(main->vault.EntryList.size(), before.size() + 1);
        EXPECT_EQ(toQString(main->vault.EntryList.back()), QString::fromUtf8(c.line));
    }
}

// Locking disables both import and export, and unlocking enables them again.
TEST_F(ImportExportTest, TheCommandsAreLockedWithTheData) {
    main->btnlockClick(); // locks
    EXPECT_FALSE(main->mnuImport->isEnabled());
    EXPECT_FALSE(main->mnuExport->isEnabled());
    main->btnlockClick(); // unlocks
    EXPECT_TRUE(main->mnuImport->isEnabled());
    EXPECT_TRUE(main->mnuExport->isEnabled());
}

TEST_F(ImportExportTest, EachExportFormatIsWrittenPrivatelyAndReadsBack) {
    using imports::Format;
    // What each format's file gives back, written here and not taken from the table the
    // program reads: the export window must say the same.
    struct Carried {
        Format format;
        bool title, mail, genre, registered, updated, note, otp;
    };
    // The six writable formats, each with the fields its file carries back.
    const Carried expected[] = {
        {Format::Chrome, true, true, false, false, false, true, false},
        {Format::Firefox, false, false, false, true, true, false, false},
        {Format::Bitwarden, true, true, true, false, false, true, true},
        {Format::BitwardenJson, true, true, true, true, true, true, true},
        {Format::KeePassXC, true, true, true, true, true, true, true},
        {Format::KeePassXml, true, true, true, true, true, true, true},
    };
    // The second entry is a sealed vault's: a note, a one-time password and a password its
    // line cannot hold.
    const StoredEntry sealed = storeEntry(
        {"ソフト", "carol", "pw,3🔑", "www.soft.example", "", "Game", "2020/01/01", "2020/01/01"},
        "サポート窓口\n平日のみ",
        "otpauth://totp/%E3%82%BD%E3%83%95%E3%83%88?secret=JBSWY3DP&algorithm=SHA1&"
        "digits=6&period=30");
    // Row 1 now holds the sealed entry with its extras in place of its plain line.
    main->vault.EntryList.set(1, sealed.line, sealed.extras);
    // Counts the formats that can be written, so a writable format without a row here fails the
    // test.
    std::size_t writable = 0;
    for (const imports::FormatInfo& info : imports::allFormats())
        writable += info.writable();
    EXPECT_EQ(writable, std::size(expected));
    for (const Carried& c : expected) {
        const imports::FormatInfo& info = imports::formatInfo(c.format);
        const QString formatName = QString::fromUtf8(info.exportName);
        SCOPED_TRACE(formatName.toStdString());
        // The output path uses the format's own suffix.
        const QString name =
            QString::fromStdString((dir.path() / ("out." + std::string(info.suffix))).string());
        expectExport(
            platform.dialogs, c.format, name, QStringLiteral("2 件を書き出しました。"),
            [&](ExportDialog& e) {
                EXPECT_FALSE(e.cmbScope->isEnabled()); // no genre shown: the whole list
                EXPECT_EQ(e.cmbFormat->currentText(), formatName);
                // The window names what is lost.
                const QString lost = e.lblLost->text();
                // The lost text must name every field the format does not carry, and no field it
                // does carry.
                EXPECT_EQ(lost.contains(QStringLiteral("ﾀｲﾄﾙ")), !c.title) << lost.toStdString();
                EXPECT_EQ(lost.contains(QStringLiteral("ｼﾞｬﾝﾙ")), !c.genre) << lost.toStdString();
                EXPECT_EQ(lost.contains(QStringLiteral("登録日")), !c.registered)
                    << lost.toStdString();
                EXPECT_EQ(lost.contains(QStringLiteral("ﾒﾓ")), !c.note) << lost.toStdString();
                EXPECT_EQ(lost.contains(QStringLiteral("ﾜﾝﾀｲﾑﾊﾟｽﾜｰﾄﾞ")), !c.otp)
                    << lost.toStdString();
            });
        main->mnuExport->trigger();
        ASSERT_TRUE(platform.dialogs.done());
        // The save dialog was opened with the format's default suffix.
        EXPECT_EQ(platform.dialogs.fileRequests.back().defaultSuffix,
                  QString::fromUtf8(info.suffix));

        const std::filesystem::path path = name.toStdString();
        // The written file may be read and written by its owner only.
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const std::string bytes = readBytes(path);
        EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF")); // no byte order mark
        // Read back, it is the same format and gives the entries as far as it carries them.
        const imports::ImportedFile back = imports::readImportFile(bytes);
        EXPECT_EQ(back.format, c.format);
        ASSERT_EQ(back.entries.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            // exportEntryOf gives the values as exported, exact values from the extras included,
            // to compare with what is read back.
            const imports::ExportEntry original =
                imports::exportEntryOf(main->vault.EntryList[i], main->vault.EntryList.extrasOf(i));
            const imports::ImportedEntry& e = back.entries[i];
            // The title is checked only where the format carries it. Login, password and web are
            // expected back from every format.
            if (c.title) {
                EXPECT_EQ(e.title, original.title);
            }
            EXPECT_EQ(e.login, original.login);
            EXPECT_EQ(e.password, original.password);
            EXPECT_EQ(e.web, original.web);
            // A field the format does not carry comes back empty.
            EXPECT_EQ(e.mail, c.mail ? original.mail : std::string());
            EXPECT_EQ(e.genre, c.genre ? original.genre : std::string());
            EXPECT_EQ(e.registered, c.registered ? original.registered : std::string());
            EXPECT_EQ(e.updated, c.updated ? original.updated : std::string());
            EXPECT_EQ(e.note, c.note ? original.note : std::string());
            EXPECT_EQ(e.otp, c.otp ? original.otp : std::string());
        }
        // The first entry reads back with nothing left uncarried.
        EXPECT_TRUE(back.entries[0].notCarried.empty());
        // The password with its comma and emoji, which the line could not hold, is written from
        // the extras and read back whole.
        EXPECT_EQ(back.entries[1].password, "pw,3🔑");
    }
}

// With the genre Game shown, the scope box offers all entries or only the shown genre's. Choosing
// the second writes only the Game entry.
TEST_F(ImportExportTest, TheShownGenreAloneCanBeExported) {
    main->LoadData(ansi("Game"));
    const QString name = QString::fromStdString((dir.path() / "game.xml").string());
    expectExport(platform.dialogs, imports::Format::KeePassXml, name,
                 QStringLiteral("1 件を書き出しました。"), [](ExportDialog& e) {
                     EXPECT_EQ(e.cmbScope->itemText(0), QStringLiteral("すべての項目（2 件）"));
                     EXPECT_EQ(e.cmbScope->itemText(1),
                               QStringLiteral("表示中のｼﾞｬﾝﾙ「Game」の項目（1 件）"));
                     e.cmbScope->setCurrentIndex(1);
                 });
    main->mnuExport->trigger();
    ASSERT_TRUE(platform.dialogs.done());
    // The written file holds only the entry of the shown genre.
    const imports::ImportedFile back = imports::readImportFile(readBytes(name.toStdString()));
    ASSERT_EQ(back.entries.size(), 1u);
    EXPECT_EQ(back.entries[0].title, "ソフト");
}

TEST_F(ImportExportTest, NoAnswerWritesNothing) {
    const QString name = QString::fromStdString((dir.path() / "no.csv").string());
    platform.dialogs.expectModal([](QDialog& d) {
        dynamic_cast<ExportDialog&>(d).btnExport->click();
        return d.result();
    });
    // After the window's export button come the save dialog and then a warning about writing clear
    // text. The queued No stops the write.
    platform.dialogs.expectSaveFile(name);
    platform.dialogs.expectMessage(Dialogs::Box::Warning, clearTextQuestion(name),
                                   Dialogs::Yes | Dialogs::No, Dialogs::No);
    main->mnuExport->trigger();
    // Cancelled in the window: not even the file dialog.
    platform.dialogs.expectModal([](QDialog& d) {
        // Escape rejects the window, so no save dialog follows in this run.
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    });
    main->mnuExport->trigger();
    EXPECT_TRUE(platform.dialogs.done());
    // Neither run created the file.
    EXPECT_FALSE(std::filesystem::exists(name.toStdString()));
}

// A registered or updated date that is not in yyyy/mm/dd form is left out of the export, and the
// final notice counts the entries affected.
TEST_F(ImportExportTest, ADateThatIsNotADateIsNamedWhenLeftOut) {
    // The updated field holds a word instead of a date.
    main->vault.EntryList.set(1, ansi("ソフト,carol,pw-3,www.soft.example,,Game,2020/01/01,先月"));
    const QString name = QString::fromStdString((dir.path() / "dates.xml").string());
    expectExport(platform.dialogs, imports::Format::KeePassXml, name,
                 QStringLiteral("2 件を書き出しました。\n登録日・更新日が yyyy/mm/dd の形でない "
                                "1 件は、その日付を書き出していません。"));
    main->mnuExport->trigger();
    EXPECT_TRUE(platform.dialogs.done());
}

TEST_F(ImportExportTest, TheExportWindowSaysWhatAFormatLoses) {
    // Built directly, the window's lost text follows whichever format is chosen.
    ExportDialog window(QString(), 2, 0);
    const auto textFor = [&](imports::Format format) {
        // findData finds the item whose data is the format's integer value.
        window.cmbFormat->setCurrentIndex(window.cmbFormat->findData(static_cast<int>(format)));
        return window.lblLost->text();
    };
    EXPECT_EQ(
        textFor(imports::Format::Firefox),
        QStringLiteral("この形式には置き場所がないため、ﾀｲﾄﾙ・ﾒｰﾙｱﾄﾞﾚｽ・ｼﾞｬﾝﾙ は書き出されません。"
                       "ﾌﾞﾗｳｻﾞｰは、ｳｪﾌﾞｻｲﾄが「https://」などで始まらない項目を"
                       "読み込まないことがあります。"));
    EXPECT_EQ(textFor(imports::Format::KeePassXml),
              QStringLiteral("この形式には、すべての項目が書き出されます。"
                             "ﾒｰﾙｱﾄﾞﾚｽはメモ欄に「メールアドレス: 」の行として書き出されます。"));

    // Entries with notes or one-time passwords (a sealed vault's): the formats that lose them
    // say so.
    ExportDialog withNotes(QString(), 2, 0, nullptr, true);
    const auto lostFor = [&](imports::Format format) {
        withNotes.cmbFormat->setCurrentIndex(
            withNotes.cmbFormat->findData(static_cast<int>(format)));
        return withNotes.lblLost->text();
    };
    // Firefox now names the note and the one-time password among the lost fields as well.
    EXPECT_TRUE(lostFor(imports::Format::Firefox)
                    .startsWith(QStringLiteral("この形式には置き場所がないため、ﾀｲﾄﾙ・ﾒｰﾙｱﾄﾞﾚｽ・"
                                               "ｼﾞｬﾝﾙ・ﾒﾓ・ﾜﾝﾀｲﾑﾊﾟｽﾜｰﾄﾞ は書き出されません。")));
    // Chrome loses the one-time password but keeps the note.
    EXPECT_TRUE(lostFor(imports::Format::Chrome)
                    .startsWith(QStringLiteral("この形式には置き場所がないため、ｼﾞｬﾝﾙ・登録日・"
                                               "更新日・ﾜﾝﾀｲﾑﾊﾟｽﾜｰﾄﾞ は書き出されません。")));
    // KeePass XML still writes every field.
    EXPECT_TRUE(lostFor(imports::Format::KeePassXml)
                    .startsWith(QStringLiteral("この形式には、すべての項目が書き出されます。")));
}
