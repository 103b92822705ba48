/*
 * Drives the entry dialog through the main window's add and change commands, then checks the
 * widgets and the vault lines the dialog leaves. Each test opens the dialog with a real menu
 * action, button click or slot call. withDialog first queues a modal handler with the platform
 * dialogs. When the main window runs the dialog modally, that handler shows it, lets the test
 * lambda work its widgets, hides it and returns its result. Stored lines are compared byte for
 * byte as comma-joined fields: title, login, password, web, mail, genre, registered date and
 * updated date.
 */
#include "gui/editing/EntryDialog.h"

#include "gui/editing/AutoPassword.h"
#include "gui/main/MainWindow.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/AnsiText.h"
#include "gui/widgets/ClickLabel.h"

#include "ProgramTest.h"
#include "TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace {

// The two lines every test starts from. The second has password bytes the dialog cannot show as
// CP932 text, so a change must leave them untouched. Its genre Game differs from the first's
// Money, which the filter cases rely on.
const std::vector<std::string> kEntries = {
    ansi("My Bank,alice,pw-1,https://bank.example,a@example.com,Money,2020/01/01,2020/01/02"),
    std::string("Odd,bob,\x80\xFF,,,Game,2019/05/05,2019/05/06"), // a password that is not CP932
};

// One UTF-8 text for each dialog field, in the order the stored line keeps them, before the two
// dates.
struct Fields {
    const char *title, *login, *password, *web, *mail, *genre;
};

// Sets every field through the widget a user would type in. The combo boxes take edit text, so a
// value need not be one of their choices.
void fill(EntryDialog& d, const Fields& f) {
    d.txtTitle->setText(QString::fromUtf8(f.title));
    d.cmbLogin->setEditText(QString::fromUtf8(f.login));
    d.cmbPassword->setEditText(QString::fromUtf8(f.password));
    d.txtWeb->setText(QString::fromUtf8(f.web));
    d.cmbMail->setEditText(QString::fromUtf8(f.mail));
    d.cmbGenre->setEditText(QString::fromUtf8(f.genre));
}

// Each test starts with two vault lines and two list rows before any dialog opens.
class EntryDialogTest : public ProgramTest {
protected:
    EntryDialogTest() { startWith(kEntries); }

    // Opens the dialog by `open` and works it with `drive`.
    void withDialog(const std::function<void()>& open,
                    const std::function<void(EntryDialog&)>& drive) {
        // The handler must be queued before open runs, because the main window's modal call takes
        // it. Showing the dialog lets focus, geometry and visibility checks act as in a real modal
        // loop. Returning result() passes on whatever the buttons clicked in drive set.
        platform.dialogs.expectModal([drive](QDialog& d) {
            auto& dialog = dynamic_cast<EntryDialog&>(d);
            dialog.show(); // as the modal loop would
            drive(dialog);
            dialog.hide();
            return dialog.result();
        });
        open();
        // Fails if any queued modal or message was never used, which catches a dialog that did not
        // open or a notice that was not shown.
        EXPECT_TRUE(platform.dialogs.done());
    }
    // Queues one notice box answered with OK. It must be queued before the click that raises it.
    void expectNotice(const QString& text) {
        platform.dialogs.expectMessage(Dialogs::Box::Notice, text, Dialogs::Ok, Dialogs::Ok);
    }
};

} // namespace

// Adding through the menu appends the new line after the two existing ones, sets both dates to the
// current date and makes the new genre a choice in the main window's genre selector.
TEST_F(EntryDialogTest, AddsAnEntryWithTodaysDates) {
    withDialog([&] { main->mnuAdd->trigger(); },
               [](EntryDialog& d) {
                   EXPECT_EQ(d.windowTitle(), QStringLiteral("項目の追加"));
                   EXPECT_TRUE(
                       d.cmbPassword->currentText().isEmpty()); // no generated password by default
                   fill(d, {"新規", "me", "パス", "www.example.com", "me@example.com", "Work"});
                   d.btnAdd->click();
                   EXPECT_EQ(d.result(), QDialog::Accepted);
               });
    // The two starting lines plus the new one at index 2.
    ASSERT_EQ(main->vault.EntryList.size(), 3u);
    EXPECT_EQ(main->vault.EntryList[2],
              ansi("新規,me,パス,www.example.com,me@example.com,Work,2026/12/12,2026/12/12"));
    EXPECT_EQ(main->rowCount(), 3);
    EXPECT_TRUE(main->vault.DataModified);
    // findText returns -1 when Work is not among the choices, so a result of zero or more shows
    // the genre was added.
    EXPECT_GE(main->cmbGenre->findText(QStringLiteral("Work")), 0);
}

// Add refuses an empty title and a title that is already in the vault, even while the filter hides
// that entry. Each refusal keeps the dialog open.
TEST_F(EntryDialogTest, RefusesEmptyAndExistingTitles) {
    main->LoadData(ansi("Game")); // the existing "My Bank" is hidden by the filter
    withDialog(
        [&] { main->btnAdd->click(); },
        [&](EntryDialog& d) {
            // The title is still empty, so this click must show the notice and leave the dialog
            // running.
            expectNotice(QStringLiteral("タイトルは必ず記入して下さい！"));
            d.btnAdd->click();
            // Any result other than Accepted means the dialog has not been closed by the click.
            EXPECT_NE(d.result(), QDialog::Accepted);

            // A genre the filter hides: the new row is listed all the same.
            fill(d, {"My Bank", "x", "", "", "", "Money"});
            expectNotice(QStringLiteral("タイトル「My Bank」はすでにリスト内に存在します。"));
            d.btnAdd->click();
            // The clashing title is left selected, so typing replaces it at once.
            EXPECT_EQ(d.txtTitle->selectedText(), QStringLiteral("My Bank"));
            EXPECT_EQ(d.cmbLogin->currentText(), QStringLiteral("x")); // the typed values stay

            d.txtTitle->setText(QStringLiteral("my bank")); // letter case counts
            // Only the exact-case title clashes, so this click succeeds and closes the dialog.
            d.btnAdd->click();
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
    // Only one line was added, despite the two refused clicks.
    EXPECT_EQ(main->vault.EntryList.size(), 3u);
    EXPECT_EQ(main->rowCount(), 2); // "Odd" and the new row, added whatever the filter
}

// Changing an entry keeps the bytes of untouched fields and the registered date, sets the updated
// date, and allows a title that another entry already has.
TEST_F(EntryDialogTest, ChangeKeepsUntouchedBytesAndTheRegisteredDate) {
    // Row 1 is the entry whose password cannot be shown as CP932.
    main->selectRow(1);
    withDialog([&] { main->mnuChange->trigger(); },
               [](EntryDialog& d) {
                   EXPECT_EQ(d.windowTitle(), QStringLiteral("「Odd」の変更"));
                   EXPECT_EQ(d.btnAdd->text(), QStringLiteral("変更(&Y)"));
                   // Change mode offers no add-in-series button.
                   EXPECT_TRUE(d.btnAddNext->isHidden());
                   EXPECT_EQ(d.cmbLogin->currentText(), QStringLiteral("bob"));
                   d.txtTitle->setText(
                       QStringLiteral("My Bank")); // a change is not checked for duplicates
                   d.btnAdd->click();
                   EXPECT_EQ(d.result(), QDialog::Accepted);
               });
    // Only the title and the updated date differ from the starting line; the password bytes come
    // back exactly as they were.
    EXPECT_EQ(main->vault.EntryList[1],
              std::string("My Bank,bob,\x80\xFF,,,Game,2019/05/05,2026/12/12"));
    EXPECT_EQ(main->txtTitle->text(), QStringLiteral("My Bank")); // the detail follows

    // With no row selected, the change command shows a notice instead of opening the dialog; no
    // modal is queued here.
    main->selectRow(-1);
    expectNotice(QStringLiteral("リスト内が選択されていません。"));
    main->mnuChangeClick();
}

// A field the user does not touch keeps its bytes however the box shows it: longer than a line
// edit takes by default, or with a lone CR that the comma filter drops from the box. Such a
// field neither widens the dialog: its box scrolls.
TEST_F(EntryDialogTest, UntouchedLongAndOddFieldsKeepTheirBytes) {
    // Forty thousand characters, more than QLineEdit's default maximum length of 32767, so the box
    // must take the whole text.
    const std::string mail(40000, 'm');
    // The web field carries a lone CR that the box drops, and the mail field carries the long
    // text.
    main->vault.appendEntry("Long,old,pw,a\rb," + mail + ",G,2020/01/01,2020/01/02");
    // The appended line is row 2, after the two starting rows.
    main->selectRow(2);
    withDialog([&] { main->mnuChange->trigger(); },
               [](EntryDialog& d) {
                   // The long field must not widen the dialog, and the help button must still lie
                   // inside it.
                   EXPECT_LE(d.width(), 600);
                   EXPECT_TRUE(d.rect().contains(d.btnHelp->geometry()));
                   // All 40000 characters reach the box, so none were cut off on display.
                   EXPECT_EQ(d.cmbMail->currentText().size(), 40000);
                   // Only the login is touched, so only the login and the updated date may change
                   // in the stored line.
                   d.cmbLogin->setEditText(QStringLiteral("new"));
                   d.btnAdd->click();
               });
    EXPECT_EQ(main->vault.EntryList[2], "Long,new,pw,a\rb," + mail + ",G,2020/01/01,2026/12/12");

    // The same for defaults filled in by "初期値".
    main->vault.DataHeader = "u,p\rq," + mail + ",g";
    withDialog([&] { main->mnuAdd->trigger(); },
               [](EntryDialog& d) {
                   EXPECT_LE(d.width(), 600);
                   // Fills login, password, mail and genre from DataHeader; title and web are left
                   // as they are.
                   d.btnDefault->click();
                   d.txtTitle->setText(QStringLiteral("T"));
                   d.btnAdd->click();
               });
    // The web field is empty, since the defaults carry none.
    EXPECT_EQ(main->vault.EntryList[3], "T,u,p\rq,," + mail + ",g,2026/12/12,2026/12/12");
}

// The dialog sees every key first: Enter moves on and Insert adds in series, also while a
// button has the focus.
TEST_F(EntryDialogTest, EnterAndInsertWorkWhateverHasTheFocus) {
    withDialog([&] { main->mnuAdd->trigger(); },
               [&](EntryDialog& d) {
                   // Key clicks reach the focus widget as in use only while the dialog is the
                   // active window.
                   QApplication::setActiveWindow(&d);
                   d.btnCancel->setFocus();
                   // Return on the Cancel button does not cancel. The dialog moves the focus on,
                   // here to Help, and stays open.
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                   EXPECT_TRUE(d.btnHelp->hasFocus());
                   EXPECT_TRUE(d.isVisible());

                   // Ctrl+Insert copies and Shift+Insert pastes: neither adds.
                   d.txtTitle->setText(QStringLiteral("A"));
                   d.txtTitle->setFocus();
                   d.txtTitle->selectAll();
                   // With the title selected, Ctrl+Insert copies it and Shift+Insert pastes over
                   // it.
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert,
                                   Qt::ControlModifier);
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
                   EXPECT_EQ(main->vault.EntryList.size(), 2u);
                   EXPECT_TRUE(d.isVisible());

                   d.txtTitle->setText(QStringLiteral("A"));
                   d.btnHelp->setFocus();
                   // Plain Insert while Help has the focus adds in series: the line is stored, the
                   // title is cleared and the focus goes back to the title.
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
                   EXPECT_EQ(main->vault.EntryList.size(), 3u);
                   EXPECT_TRUE(d.txtTitle->hasFocus());
                   EXPECT_TRUE(d.txtTitle->text().isEmpty());
                   // Cancelling after an add in series keeps the added line. The later check for
                   // three lines depends on this.
                   d.btnCancel->click();
               });
    // Changing: Insert adds nothing.
    main->selectRow(0);
    // In change mode Insert is ignored, so the count is still three after cancelling.
    withDialog([&] { main->mnuChange->trigger(); },
               [&](EntryDialog& d) {
                   QApplication::setActiveWindow(&d);
                   d.btnDefault->setFocus();
                   QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
                   d.btnCancel->click();
               });
    EXPECT_EQ(main->vault.EntryList.size(), 3u);
}

// A box whose list of choices is empty is a plain text field, without a drop-down arrow.
TEST_F(EntryDialogTest, BoxesWithoutChoicesHaveNoDropDown) {
    // Asks the box's own style for the width of its arrow, set up as an editable combo box. A
    // width of zero means no drop-down is drawn.
    const auto arrowWidth = [](QComboBox* box) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = true;
        return box->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box)
            .width();
    };
    // With the vault's mail list cleared, the mail box has no choices to offer.
    main->vault.MailList().clear(); // no mail address known
    withDialog([&] { main->mnuAdd->trigger(); },
               [&](EntryDialog& d) {
                   EXPECT_EQ(d.cmbMail->count(), 0);
                   EXPECT_EQ(arrowWidth(d.cmbMail), 0);
                   EXPECT_GT(arrowWidth(d.cmbLogin), 0); // "alice" and "bob"
                   d.btnCancel->click();
               });
}

// Add in series stores the current entry, refills login, password, mail and genre from the
// defaults, clears the title and keeps the web site.
TEST_F(EntryDialogTest, AddInSeriesStartsFromTheDefaults) {
    // Default login, password, mail and genre, in that order.
    main->vault.DataHeader = "u,p,m@example.com,g";
    withDialog([&] { main->mnuAddClick(); },
               [](EntryDialog& d) {
                   fill(d, {"A", "la", "pa", "web-a", "ma", "ga"});
                   d.btnAddNext->click();
                   EXPECT_TRUE(d.txtTitle->text().isEmpty());
                   EXPECT_EQ(d.cmbLogin->currentText(), QStringLiteral("u"));
                   EXPECT_EQ(d.cmbPassword->currentText(), QStringLiteral("p"));
                   EXPECT_EQ(d.cmbGenre->currentText(), QStringLiteral("g"));
                   EXPECT_EQ(d.txtWeb->text(), QStringLiteral("web-a")); // the web site stays
                   d.txtTitle->setText(QStringLiteral("B"));
                   QTest::keyClick(d.txtTitle, Qt::Key_Insert); // Insert does the same
                   // Cancelling after Insert stored B leaves both added lines in place.
                   d.btnCancel->click();
               });
    ASSERT_EQ(main->vault.EntryList.size(), 4u);
    EXPECT_EQ(main->vault.EntryList[2], "A,la,pa,web-a,ma,ga,2026/12/12,2026/12/12");
    // B takes the defaults for login, password, mail and genre, and keeps the web site typed for
    // A.
    EXPECT_EQ(main->vault.EntryList[3], "B,u,p,web-a,m@example.com,g,2026/12/12,2026/12/12");
}

// Without defaults in DataHeader, add in series keeps every field but the title, so B repeats A's
// values.
TEST_F(EntryDialogTest, AddInSeriesWithoutDefaultsKeepsTheFields) {
    withDialog([&] { main->mnuAddClick(); },
               [](EntryDialog& d) {
                   fill(d, {"A", "la", "pa", "wa", "ma", "ga"});
                   d.btnAddNext->click();
                   d.txtTitle->setText(QStringLiteral("B"));
                   d.btnAddNext->click();
                   d.btnCancel->click();
               });
    EXPECT_EQ(main->vault.EntryList[3], "B,la,pa,wa,ma,ga,2026/12/12,2026/12/12");
}

// With autoPassword on, the dialog fills a generated password when it opens. A click on the label
// switches to continuous generation on a 100 ms timer. Add in series stops it, but the label keeps
// its text until the next click.
TEST_F(EntryDialogTest, GeneratedPasswordsOnceAndContinuously) {
    options.autoPassword = true;
    options.passwordLength = 10;
    // Matches a ten-character string of letters and digits, the length set in passwordLength.
    const auto generated = [](const QString& text) {
        return text.size() == 10 &&
               QRegularExpression(QStringLiteral("^[a-zA-Z0-9]+$")).match(text).hasMatch();
    };
    QString stored;
    withDialog([&] { main->mnuAddClick(); },
               [&](EntryDialog& d) {
                   // One password at opening, from the options.
                   const QString atOpening = d.cmbPassword->currentText();
                   EXPECT_TRUE(generated(atOpening)) << atOpening.toStdString();
                   EXPECT_EQ(d.autoPassword->AutoPWMode, AutoPassword::Once);

                   // Emitting the signal runs its slots as a click on the label would.
                   emit d.lblAutoPW->clicked();
                   EXPECT_EQ(d.lblAutoPW->text(), QStringLiteral("ｽﾄｯﾌﾟ"));
                   EXPECT_EQ(d.autoPassword->AutoPWMode, AutoPassword::Continuous);
                   EXPECT_TRUE(d.tmrAutoPW->isActive());
                   EXPECT_EQ(d.tmrAutoPW->interval(), 100);
                   // Every tick a new one, though the clock stands still.
                   std::set<QString> seen{atOpening};
                   for (int tick = 0; tick < 5; ++tick) {
                       // Calls the timer's slot directly, so the five ticks run at once without
                       // waiting.
                       d.autoPassword->tmrAutoPWTimer();
                       EXPECT_TRUE(generated(d.cmbPassword->currentText()));
                       seen.insert(d.cmbPassword->currentText());
                   }
                   // The opening password plus five ticks make six different strings. So every
                   // tick draws a new password even though the clock does not move.
                   EXPECT_EQ(seen.size(), 6u);
                   stored = d.cmbPassword->currentText();

                   // "連続追加" stores the password shown and ends the generation; the label stays.
                   d.txtTitle->setText(QStringLiteral("A"));
                   d.btnAddNext->click();
                   EXPECT_EQ(d.autoPassword->AutoPWMode, AutoPassword::Stopped);
                   EXPECT_EQ(d.lblAutoPW->text(), QStringLiteral("ｽﾄｯﾌﾟ"));
                   d.cmbPassword->setEditText(QStringLiteral("kept"));
                   d.autoPassword->tmrAutoPWTimer(); // the box is not touched
                   EXPECT_EQ(d.cmbPassword->currentText(), QStringLiteral("kept"));
                   emit d.imgAutoPW->clicked(); // the next click only resets the label
                   EXPECT_EQ(d.lblAutoPW->text(), QStringLiteral("自動"));
                   EXPECT_FALSE(d.tmrAutoPW->isActive());
                   d.btnCancel->click();
               });
    // Only the title and the last password shown were stored; the other fields stay empty because
    // no defaults are set.
    EXPECT_EQ(main->vault.EntryList[2], "A,," + stored.toStdString() + ",,,,2026/12/12,2026/12/12");
}

// With every character class off, a request for generation shows one notice and stops. Later ticks
// show no message and leave the typed password alone.
TEST_F(EntryDialogTest, NoCharacterClassIsSaidOnceAndStops) {
    options.lowerCase = options.upperCase = options.digits = options.marks = false;
    withDialog([&] { main->mnuAddClick(); },
               [&](EntryDialog& d) {
                   d.cmbPassword->setEditText(QStringLiteral("mine"));
                   emit d.lblAutoPW->clicked();
                   // Queued after the label click and before the first tick; only this one notice
                   // is expected across both ticks.
                   expectNotice(QStringLiteral("ﾊﾟｽﾜｰﾄﾞに使う文字が選ばれていません。"
                                               "ｵﾌﾟｼｮﾝの「自動生成」で文字の種類を選んで下さい。"));
                   d.autoPassword->tmrAutoPWTimer();
                   d.autoPassword->tmrAutoPWTimer(); // stopped: no second message
                   EXPECT_EQ(d.cmbPassword->currentText(), QStringLiteral("mine"));
                   EXPECT_EQ(d.lblAutoPW->text(), QStringLiteral("自動"));
                   d.btnCancel->click();
               });
}

// Commas and line breaks are removed from typed and inserted text in every field, since a comma
// would split the stored line into extra fields.
TEST_F(EntryDialogTest, CommasNeverReachAField) {
    withDialog([&] { main->mnuAddClick(); },
               [](EntryDialog& d) {
                   QTest::keyClicks(d.txtTitle, QStringLiteral("t,i"));
                   // CR and LF are dropped along with the comma.
                   d.cmbLogin->lineEdit()->insert(QStringLiteral("a,b\r\nc"));
                   // The web field filters too, even inside the query of an address.
                   d.txtWeb->insert(QStringLiteral("http://x/?a=1,2"));
                   EXPECT_EQ(d.txtTitle->text(), QStringLiteral("ti"));
                   EXPECT_EQ(d.cmbLogin->currentText(), QStringLiteral("abc"));
                   d.btnAdd->click();
               });
    EXPECT_EQ(main->vault.EntryList[2], "ti,abc,,http://x/?a=12,,,2026/12/12,2026/12/12");
    // SplitEntry still finds the updated date in its own field, so no field shifted.
    EXPECT_EQ(SplitEntry(main->vault.EntryList[2])[FieldUpdated], "2026/12/12");
}

TEST_F(EntryDialogTest, GenreChoicesIgnoreLetterCase) {
    // The selector's count before the dialog opens, so the test can tell what was appended.
    const int before = main->cmbGenre->count();
    withDialog([&] { main->mnuAddClick(); },
               [](EntryDialog& d) {
                   EXPECT_EQ(d.cmbGenre->count(), 2); // the known genres to choose from
                   // money matches the known genre Money without regard to letter case, so no new
                   // genre is made for it.
                   fill(d, {"A", "", "", "", "", "money"});
                   d.btnAddNext->click();
                   fill(d, {"B", "", "", "", "", ""}); // an empty genre is a choice too
                   d.btnAdd->click();
               });
    // Of the two added genres, only the empty one is new to the vault's genre list.
    EXPECT_EQ(main->vault.GenreList().items(), (std::vector<std::string>{"Money", "Game", ""}));
    // "money" is the Money the selector has; the empty genre is new there.
    EXPECT_EQ(main->cmbGenre->count(), before + 1);
    // The new choice is appended at the end of the selector.
    EXPECT_EQ(main->cmbGenre->itemText(before), QString());
}

// A double click below the two rows opens the dialog to add. A double click with a row selected
// opens it to change that row.
TEST_F(EntryDialogTest, EnterMovesOnAndDoubleClickChoosesTheMode) {
    withDialog(
        [&] { QTest::mouseDClick(main->lsvData->viewport(), Qt::LeftButton, {}, QPoint(5, 200)); },
        [](EntryDialog& d) {
            EXPECT_FALSE(d.ChangeMode);
            QApplication::setActiveWindow(&d);
            d.txtTitle->setFocus();
            // Return in the title moves the focus to the login box, or to its line edit, and does
            // not accept the dialog.
            QTest::keyClick(d.txtTitle, Qt::Key_Return);
            EXPECT_TRUE(d.cmbLogin->hasFocus() || d.cmbLogin->lineEdit()->hasFocus());
            EXPECT_NE(d.result(), QDialog::Accepted);
            d.btnCancel->click();
        });
    main->selectRow(0);
    // Calls the slot directly with row 0 selected.
    withDialog([&] { main->lsvDataDblClick(); },
               [](EntryDialog& d) {
                   EXPECT_TRUE(d.ChangeMode);
                   d.btnCancel->click();
               });
    // Both dialogs were cancelled, so the list is unchanged.
    EXPECT_EQ(main->vault.EntryList, kEntries);
}

// The help button asks for help topic 2. The help file vrix.html is written into the test
// directory before the dialog opens.
TEST_F(EntryDialogTest, HelpOpensTopicTwo) {
    writeBytes(dir / "vrix.html", "<html></html>");
    withDialog([&] { main->mnuAddClick(); },
               [](EntryDialog& d) {
                   d.btnHelp->click();
                   d.btnCancel->click();
               });
    // The platform records each help request, so the test can check its topic.
    ASSERT_EQ(platform.help.shown.size(), 1u);
    EXPECT_EQ(platform.help.shown[0].topic, 2);
}

// While passwords are masked during editing, the password box lists no saved passwords; with
// showing on, both saved ones are offered.
TEST_F(EntryDialogTest, MaskedPasswordOffersNoListOfPasswords) {
    options.showPasswordWhenEditing = false;
    withDialog([&] { main->mnuAddClick(); },
               [](EntryDialog& d) {
                   EXPECT_EQ(d.cmbPassword->lineEdit()->echoMode(), QLineEdit::Password);
                   EXPECT_EQ(d.cmbPassword->count(),
                             0); // the saved passwords are not listed in clear
                   // The login box still offers the two known logins.
                   EXPECT_EQ(d.cmbLogin->count(), 2);
                   d.btnCancel->click();
               });
    options.showPasswordWhenEditing = true;
    withDialog([&] { main->mnuAddClick(); },
               [](EntryDialog& d) {
                   EXPECT_EQ(d.cmbPassword->lineEdit()->echoMode(), QLineEdit::Normal);
                   EXPECT_EQ(d.cmbPassword->count(), 2);
                   d.btnCancel->click();
               });
}
