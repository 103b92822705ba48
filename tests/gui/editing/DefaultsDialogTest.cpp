// The defaults dialog, opened by the main window's command over a real main window and options
// dialog.

#include "gui/editing/DefaultsDialog.h"

#include "gui/editing/AutoPassword.h"
#include "gui/main/MainWindow.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/AnsiText.h"
#include "gui/widgets/ClickLabel.h"
#include "gui/widgets/FormStyle.h"

#include "ProgramTest.h"
#include "TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// The auto-generation caption while idle; kStop is the caption shown while generation runs.
const QString kAutomatic = QStringLiteral("自動");
const QString kStop = QStringLiteral("ｽﾄｯﾌﾟ");

// Three entries: one login name twice in another case, no mail address at all.
const std::vector<std::string> kEntries = {
    ansi("Bank,alice,pw-1,https://bank.example,,Money,,"),
    ansi("ゲーム,ボブ,pw-2,,,ゲーム,,"),
    ansi("Shop,ALICE,pw-1,,,,,"),
};

// A combo box's item texts in list order, without its edit text.
QStringList itemsOf(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The four boxes' current texts in the order of the defaults string's fields: login, password,
// mail address, genre.
QStringList textsOf(const DefaultsDialog& dlg) {
    return {dlg.cmbLogin->currentText(), dlg.cmbPassword->currentText(), dlg.cmbMail->currentText(),
            dlg.cmbGenre->currentText()};
}

// Replaces the text of a box the way a user does: select all, then type.
void retype(QComboBox* box, const char* text) {
    // Selecting all first makes the typed text replace the old value, and it marks the box as
    // edited by the user.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

class DefaultsDialogTest : public ProgramTest {
protected:
    // The three entries supply the login, password and genre choices checked in
    // ChoicesComeFromTheMainWindowLists; none has a mail address.
    DefaultsDialogTest() { startWith(kEntries); }

    // Opens the dialog by the main window's command with `defaults` as the defaults string;
    // `drive` works the shown dialog. Returns the dialog's result.
    int openDefaults(const std::string& defaults,
                     const std::function<void(DefaultsDialog&)>& drive) {
        // DataHeader holds the defaults string, four fields joined by commas, and the dialog reads
        // it when it opens.
        main->vault.DataHeader = defaults;
        int result = -1;
        // Registered before the command runs, because the dialog's modal call happens inside
        // mnuDefaultINClick and the handler's return becomes its result.
        platform.dialogs.expectModal([&](QDialog& d) {
            auto& dlg = dynamic_cast<DefaultsDialog&>(d);
            dlg.show();
            QApplication::setActiveWindow(&dlg);
            drive(dlg);
            result = dlg.result();
            return result;
        });
        // The main window's command builds the dialog and, on OK, writes the boxes back to
        // DataHeader.
        main->mnuDefaultINClick();
        EXPECT_TRUE(platform.dialogs.done());
        return result;
    }
    // The options file that the OK path writes under the test directory.
    std::filesystem::path optionFile() const { return dir / "data" / "option.dat"; }
};

} // namespace

TEST_F(DefaultsDialogTest, LooksAsDesigned) {
    openDefaults({}, [&](DefaultsDialog& dlg) {
        EXPECT_EQ(dlg.objectName(), QStringLiteral("DefaultsDialog"));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ﾃﾞﾌｫﾙﾄ設定"));
        // Equal minimum and maximum sizes give a fixed size that the user cannot resize.
        EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
        const Qt::WindowFlags flags = dlg.windowFlags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
        EXPECT_EQ(dlg.font().families(), FormStyle::dialogFont().families());
        EXPECT_EQ(dlg.font().pixelSize(), 12);
        // The dialog is centred over the main window; a Manhattan distance of at most one pixel
        // allows for rounding of odd sizes.
        const QPointF offCentre =
            QRectF(dlg.frameGeometry()).center() - QRectF(main->frameGeometry()).center();
        EXPECT_LE(offCentre.manhattanLength(), 1.0);

        QStringList captions;
        for (const QLabel* label : dlg.findChildren<QLabel*>())
            captions << label->text();
        for (const char* caption : {"ﾛｸﾞｲﾝ名", "ﾊﾟｽﾜｰﾄﾞ", "ﾒｰﾙｱﾄﾞﾚｽ", "ｼﾞｬﾝﾙ"})
            EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
        EXPECT_EQ(dlg.lblNote->text(),
                  QStringLiteral("※ここで指定しておくと、新規追加時にデフォルトで入力されるように"
                                 "なります。一括リストでも同じです。"));
        EXPECT_TRUE(dlg.lblNote->wordWrap());
        EXPECT_EQ(dlg.lblAutoPW->text(), kAutomatic);
        EXPECT_EQ(dlg.lblAutoPW->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(dlg.imgAutoPW->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(dlg.btnOK->text(), QStringLiteral("&OK"));
        EXPECT_EQ(dlg.btnCancel->text(), QStringLiteral("&Cancel"));
        EXPECT_EQ(dlg.btnHelp->text(), QStringLiteral("&Help"));
        for (const QComboBox* box : {dlg.cmbLogin, dlg.cmbPassword, dlg.cmbMail, dlg.cmbGenre})
            EXPECT_TRUE(box->isEditable()) << box->objectName().toStdString();
        EXPECT_EQ(dlg.tmrAutoPW->interval(), 100);
        EXPECT_FALSE(dlg.tmrAutoPW->isActive());
        dlg.btnCancel->click();
    });
}

// Four empty boxes store four empty fields, which join to three commas. OK also marks the data
// modified and writes the run's current options to the options file with CRLF line ends.
TEST_F(DefaultsDialogTest, OkWithEmptyBoxesStoresThreeCommasAndSavesTheOptions) {
    EXPECT_FALSE(main->vault.DataModified);
    EXPECT_FALSE(std::filesystem::exists(optionFile()));
    // The run's options are saved as they stand.
    options.marks = true;
    options.passwordLength = 12;
    const int result = openDefaults({}, [](DefaultsDialog& dlg) {
        EXPECT_EQ(textsOf(dlg), QStringList({"", "", "", ""}));
        dlg.btnOK->click();
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(main->vault.DataHeader, ",,,");
    EXPECT_TRUE(main->vault.DataModified);
    ASSERT_TRUE(std::filesystem::exists(optionFile()));
    const std::string saved = readBytes(optionFile());
    EXPECT_NE(saved.find("[chkMark]\r\nChecked=1\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[updPWDigit]\r\nPosition=12\r\n"), std::string::npos);
}

// The options cannot be written: that is said, and the defaults, which go with the data file,
// are stored all the same.
TEST_F(DefaultsDialogTest, OkWhenTheOptionsCannotBeWrittenSaysSo) {
    // The existing options file is 20 bytes. A 24-byte limit, in force only while OK is clicked,
    // cannot take the full options, so the write fails and the old file stays as it was.
    writeBytes(optionFile(), "[chkLC]\r\nChecked=1\r\n");
    const int result = openDefaults("", [&](DefaultsDialog& dlg) {
        // The error box is expected before OK, because it is shown during the click, and an
        // unexpected message would fail the test.
        platform.dialogs.expectMessage(Dialogs::Box::Error,
                                       QString::fromStdString(optionFile().string()) +
                                           "の書き込みに失敗しました。(File too large)",
                                       Dialogs::Ok, Dialogs::Ok);
        dlg.cmbLogin->setEditText(QStringLiteral("me"));
        FileSizeLimit full(24);
        dlg.btnOK->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(main->vault.DataHeader, "me,,,");
    EXPECT_TRUE(main->vault.DataModified);
    EXPECT_EQ(readBytes(optionFile()), "[chkLC]\r\nChecked=1\r\n");
}

// Each case gives a saved string, the four texts shown on opening, and the string stored after an
// untouched OK. A string with fewer than four fields opens all boxes empty, and fields after the
// fourth are dropped, so "a,b,c,d,e" stores "a,b,c,d".
TEST_F(DefaultsDialogTest, OpensFromTheSavedStringAndOkKeepsIt) {
    const struct Case {
        std::string saved;
        QStringList shown;
        std::string stored;
    } cases[] = {
        {"user,pw,mail@example.com,Work",
         {"user", "pw", "mail@example.com", "Work"},
         "user,pw,mail@example.com,Work"},
        {ansi("ユーザ,パス,メール,仕事"),
         {"ユーザ", "パス", "メール", "仕事"},
         ansi("ユーザ,パス,メール,仕事")},
        // Bytes with no CP932 reading survive an untouched box.
        {"u,\x80\xFF,m,g", {"u", toQString("\x80\xFF"), "m", "g"}, "u,\x80\xFF,m,g"},
        // Fewer than four items: the boxes open empty.
        {"", {"", "", "", ""}, ",,,"},
        {"a,b", {"", "", "", ""}, ",,,"},
        {"a,b,c", {"", "", "", ""}, ",,,"},
        // More than four: the rest is dropped.
        {"a,b,c,d,e", {"a", "b", "c", "d"}, "a,b,c,d"},
        {",,,", {"", "", "", ""}, ",,,"},
    };
    // The flag is cleared before each case, so every OK must set it again on its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        main->vault.DataModified = false;
        openDefaults(c.saved, [&](DefaultsDialog& dlg) {
            EXPECT_EQ(textsOf(dlg), c.shown);
            dlg.btnOK->click();
        });
        EXPECT_EQ(main->vault.DataHeader, c.stored);
        EXPECT_TRUE(main->vault.DataModified);
    }
}

// Only the retyped mail box is rebuilt from its text. In the second case the untouched password
// box still stores the raw bytes 0x80 0xFF, which have no CP932 reading.
TEST_F(DefaultsDialogTest, OnlyAnEditedBoxIsStoredFromItsText) {
    const struct Case {
        std::string saved;
        std::string stored;
    } cases[] = {
        {"user,pw,mail@example.com,Work", "user,pw,new@example.com,Work"},
        {"u,\x80\xFF,m,g", "u,\x80\xFF,new@example.com,g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        openDefaults(c.saved, [](DefaultsDialog& dlg) {
            retype(dlg.cmbMail, "new@example.com");
            dlg.btnOK->click();
        });
        EXPECT_EQ(main->vault.DataHeader, c.stored);
    }
}

// Cancel, the close box and Escape all reject the dialog after a retype. The header and the
// modified flag stay as they were, and no options file is written.
TEST_F(DefaultsDialogTest, CancelAndCloseStoreNothing) {
    const struct Case {
        const char* name;
        std::function<void(DefaultsDialog&)> leave;
    } cases[] = {
        {"Cancel", [](DefaultsDialog& dlg) { dlg.btnCancel->click(); }},
        {"close box", [](DefaultsDialog& dlg) { dlg.close(); }},
        {"Escape", [](DefaultsDialog& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = openDefaults("a,b,c,d", [&](DefaultsDialog& dlg) {
            retype(dlg.cmbLogin, "changed");
            c.leave(dlg);
            EXPECT_FALSE(dlg.isVisible());
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(main->vault.DataHeader, "a,b,c,d");
        EXPECT_FALSE(main->vault.DataModified);
    }
    EXPECT_FALSE(std::filesystem::exists(optionFile()));
}

// Commas and CR/LF are dropped whether typed or inserted, so "g\r\nh," becomes "gh". "p한" is
// refused as a whole, which leaves the password box empty.
TEST_F(DefaultsDialogTest, CommasAndLineBreaksNeverReachTheString) {
    openDefaults({}, [](DefaultsDialog& dlg) {
        QTest::keyClicks(dlg.cmbLogin->lineEdit(), "a,b");
        dlg.cmbMail->lineEdit()->insert(QStringLiteral("x,y"));
        dlg.cmbGenre->lineEdit()->insert(QStringLiteral("g\r\nh,"));
        // A character without a CP932 form is refused as a whole.
        dlg.cmbPassword->lineEdit()->insert(QStringLiteral("p한"));
        EXPECT_EQ(textsOf(dlg), QStringList({"ab", "", "xy", "gh"}));
        dlg.btnOK->click();
    });
    EXPECT_EQ(main->vault.DataHeader, "ab,,xy,gh");
}

// Return or Enter moves the focus in the order login, password, mail, genre, OK, Cancel, Help, and
// then back to login. No button is pressed and no help is shown, so the dialog stays open with
// result 0.
TEST_F(DefaultsDialogTest, EnterMovesTheFocusAndPressesNoButton) {
    writeBytes(dir / "vrix.html", "<html></html>");
    openDefaults("a,b,c,d", [&](DefaultsDialog& dlg) {
        EXPECT_EQ(QApplication::focusWidget(), dlg.cmbLogin);
        for (QWidget* next : std::initializer_list<QWidget*>{dlg.cmbPassword, dlg.cmbMail,
                                                             dlg.cmbGenre, dlg.btnOK}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        }
        // The dialog sees the key first: on a button, too, Enter moves on and presses nothing.
        for (QWidget* next :
             std::initializer_list<QWidget*>{dlg.btnCancel, dlg.btnHelp, dlg.cmbLogin}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        }
        ASSERT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), 0);
        EXPECT_TRUE(platform.help.shown.empty());

        // Tab keeps the same button order as Enter: OK, Cancel, Help.
        dlg.btnOK->setFocus();
        QTest::keyClick(dlg.btnOK, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dlg.btnCancel);
        QTest::keyClick(dlg.btnCancel, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dlg.btnHelp);
        dlg.btnCancel->click();
    });
    EXPECT_FALSE(main->vault.DataModified);
}

// Boxes the user does not touch keep their bytes, however long or odd, and the dialog keeps
// its size.
TEST_F(DefaultsDialogTest, UntouchedLongAndOddValuesKeepTheirBytes) {
    // The password field holds a CR and the mail field is 40000 bytes long. Left untouched, both
    // are stored back exactly, and the dialog stays at most 600 pixels wide.
    const std::string defaults = "u,p\rq," + std::string(40000, 'm') + ",g";
    openDefaults(defaults, [&](DefaultsDialog& dlg) {
        EXPECT_LE(dlg.width(), 600);
        EXPECT_EQ(dlg.cmbMail->currentText().size(), 40000);
        dlg.btnOK->click();
    });
    EXPECT_EQ(main->vault.DataHeader, defaults);
}

// A box whose list of choices is empty is a plain text field, without a drop-down arrow.
TEST_F(DefaultsDialogTest, BoxesWithoutChoicesHaveNoDropDown) {
    // The mail box has no choices, because no entry has a mail address, so only its arrow is zero
    // wide. The login box has choices and keeps its arrow.
    openDefaults("", [&](DefaultsDialog& dlg) {
        for (QComboBox* box : {dlg.cmbLogin, dlg.cmbMail}) {
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = true;
            const int arrow =
                box->style()
                    ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box)
                    .width();
            EXPECT_EQ(arrow == 0, box == dlg.cmbMail) << box->objectName().toStdString();
        }
        dlg.btnCancel->click();
    });
}

// "ALICE" from the third entry gives no second login choice next to "alice", and "pw-1", used
// twice, is listed once. The Shop entry's empty genre adds no genre choice.
TEST_F(DefaultsDialogTest, ChoicesComeFromTheMainWindowLists) {
    openDefaults("me,,,Home", [&](DefaultsDialog& dlg) {
        EXPECT_EQ(itemsOf(dlg.cmbLogin), QStringList({"alice", "ボブ"}));
        EXPECT_EQ(itemsOf(dlg.cmbPassword), QStringList({"pw-1", "pw-2"}));
        EXPECT_EQ(dlg.cmbMail->count(), 0);
        EXPECT_EQ(itemsOf(dlg.cmbGenre), QStringList({"Money", "ゲーム"}));
        // The items replace no text.
        EXPECT_EQ(textsOf(dlg), QStringList({"me", "", "", "Home"}));

        // Showing again neither doubles the items nor loses what was typed.
        retype(dlg.cmbMail, "typed");
        // Hiding and showing again runs the dialog's show handling a second time.
        dlg.hide();
        dlg.show();
        EXPECT_EQ(itemsOf(dlg.cmbLogin), QStringList({"alice", "ボブ"}));
        EXPECT_EQ(dlg.cmbMail->count(), 0);
        EXPECT_EQ(textsOf(dlg), QStringList({"me", "", "typed", "Home"}));

        // A choice picked from the list is stored like typed text.
        dlg.cmbGenre->setCurrentIndex(1);
        dlg.btnOK->click();
    });
    EXPECT_EQ(main->vault.DataHeader, ansi("me,,typed,ゲーム"));
}

// A click on the label starts the 100 ms timer and switches the caption to kStop. The test calls
// the tick slot directly, so the password changes only when a tick is called.
TEST_F(DefaultsDialogTest, AutoLabelGeneratesIntoThePasswordBox) {
    std::string second;
    openDefaults("u,old,m,g", [&](DefaultsDialog& dlg) {
        QTest::mouseClick(dlg.lblAutoPW, Qt::LeftButton);
        EXPECT_TRUE(dlg.tmrAutoPW->isActive());
        EXPECT_EQ(dlg.lblAutoPW->text(), kStop);
        EXPECT_EQ(dlg.cmbPassword->currentText(), QStringLiteral("old")); // nothing before a tick

        // The factory options: 8 characters of a-z, A-Z, 0-9.
        dlg.autoPassword->tmrAutoPWTimer();
        const QString first = dlg.cmbPassword->currentText();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-zA-Z0-9]{8}$")).match(first).hasMatch())
            << first.toStdString();

        // Every tick reads the options afresh, and draws anew. Only marks are left, so the
        // password is 12 of them.
        options.lowerCase = options.upperCase = options.digits = false;
        options.marks = true;
        options.passwordLength = 12;
        std::set<std::string> drawn;
        for (int tick = 0; tick < 5; ++tick) {
            dlg.autoPassword->tmrAutoPWTimer();
            second = toAnsi(dlg.cmbPassword->currentText()).value_or("");
            EXPECT_EQ(second.size(), 12u) << second;
            EXPECT_EQ(second.find_first_not_of("!#$%\\@"), std::string::npos) << second;
            drawn.insert(second);
        }
        // Only marks are allowed here, and the check admits six characters, so there are 6^12,
        // about 2.2e9, passwords. Four more draws all repeating the first has probability about
        // 4.5e-38.
        EXPECT_GT(drawn.size(), 1u); // 6^12 passwords: a repeat of all five is below 1e-36

        // The image behind the caption stops it as well.
        QTest::mouseClick(dlg.imgAutoPW, Qt::LeftButton);
        EXPECT_FALSE(dlg.tmrAutoPW->isActive());
        EXPECT_EQ(dlg.lblAutoPW->text(), kAutomatic);
        dlg.autoPassword->tmrAutoPWTimer();
        EXPECT_EQ(dlg.cmbPassword->currentText(), toQString(second));
        dlg.btnOK->click();
    });
    EXPECT_EQ(main->vault.DataHeader, "u," + second + ",m,g");
}

// With every character class off, a click still starts the timer. The first tick shows the notice,
// leaves "keep" in the password box, stops the timer and restores the caption. The notice is
// expected before that tick is called.
TEST_F(DefaultsDialogTest, AutoWithNoCharacterClassSaysSoOnceAndStops) {
    options.lowerCase = options.upperCase = options.digits = options.marks = false;
    openDefaults("u,keep,m,g", [&](DefaultsDialog& dlg) {
        emit dlg.lblAutoPW->clicked();
        ASSERT_TRUE(dlg.tmrAutoPW->isActive());
        platform.dialogs.expectMessage(
            Dialogs::Box::Notice,
            QStringLiteral("ﾊﾟｽﾜｰﾄﾞに使う文字が選ばれていません。"
                           "ｵﾌﾟｼｮﾝの「自動生成」で文字の種類を選んで下さい。"),
            Dialogs::Ok, Dialogs::Ok);
        dlg.autoPassword->tmrAutoPWTimer();
        EXPECT_EQ(dlg.cmbPassword->currentText(), QStringLiteral("keep"));
        EXPECT_FALSE(dlg.tmrAutoPW->isActive());
        EXPECT_EQ(dlg.lblAutoPW->text(), kAutomatic);
        // A late tick says nothing more (an unexpected notice fails the test).
        dlg.autoPassword->tmrAutoPWTimer();
        dlg.btnOK->click();
    });
    EXPECT_EQ(main->vault.DataHeader, "u,keep,m,g");
}

// OK, Cancel and the close box each stop a running generation and restore the idle caption.
TEST_F(DefaultsDialogTest, ClosingStopsTheGeneration) {
    const struct Case {
        const char* name;
        std::function<void(DefaultsDialog&)> leave;
    } cases[] = {
        {"OK", [](DefaultsDialog& dlg) { dlg.btnOK->click(); }},
        {"Cancel", [](DefaultsDialog& dlg) { dlg.btnCancel->click(); }},
        {"close box", [](DefaultsDialog& dlg) { dlg.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openDefaults({}, [&](DefaultsDialog& dlg) {
            emit dlg.imgAutoPW->clicked();
            ASSERT_TRUE(dlg.tmrAutoPW->isActive());
            c.leave(dlg);
            EXPECT_FALSE(dlg.tmrAutoPW->isActive());
            EXPECT_EQ(dlg.lblAutoPW->text(), kAutomatic);
        });
    }
}

// The echo mode follows showPasswordWhenEditing. In both modes the password box takes no input
// method, both by its widget attribute and when a query asks the focused widget.
TEST_F(DefaultsDialogTest, PasswordBoxFollowsTheViewOptionAndTakesNoInputMethod) {
    const struct Case {
        bool view;
        QLineEdit::EchoMode echo;
    } cases[] = {{true, QLineEdit::Normal}, {false, QLineEdit::Password}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        options.showPasswordWhenEditing = c.view;
        openDefaults("u,secret,m,g", [&](DefaultsDialog& dlg) {
            QLineEdit* edit = dlg.cmbPassword->lineEdit();
            EXPECT_EQ(edit->echoMode(), c.echo);
            EXPECT_EQ(edit->text(), QStringLiteral("secret"));
            EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
            // What an input method asks the focused password box.
            dlg.cmbPassword->setFocus();
            QInputMethodQueryEvent query(Qt::ImEnabled);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            QApplication::sendEvent(focused, &query);
            EXPECT_FALSE(query.value(Qt::ImEnabled).toBool());
            // The other boxes take one.
            EXPECT_TRUE(dlg.cmbLogin->lineEdit()->testAttribute(Qt::WA_InputMethodEnabled));
            EXPECT_EQ(dlg.cmbLogin->lineEdit()->echoMode(), QLineEdit::Normal);
            dlg.btnCancel->click();
        });
    }
}

// Help shows topic 29 of the help document in the program directory and leaves the dialog open.
TEST_F(DefaultsDialogTest, HelpOpensItsTopic) {
    writeBytes(dir / "vrix.html", "<html></html>");
    openDefaults({}, [&](DefaultsDialog& dlg) {
        dlg.btnHelp->click();
        EXPECT_TRUE(dlg.isVisible());
        dlg.btnCancel->click();
    });
    ASSERT_EQ(platform.help.shown.size(), 1u);
    EXPECT_EQ(platform.help.shown[0].file, dir / "vrix.html");
    EXPECT_EQ(platform.help.shown[0].topic, 29);
}
