/*
 * Tests the master-password change dialog through its real boxes and buttons over a fake platform
 * whose dialogs play back message boxes declared in advance. Every test opens a fresh dialog with
 * the fixture's open, which resets the shared MainData. It then types into the boxes and presses a
 * button or key. Last, it checks the stored password, the modified flag, the accepted and rejected
 * signals and which box holds the focus. Each expected message must be declared with expectMessage
 * before the click that shows it, and dialogs.done() then confirms it was shown.
 */
#include "gui/main/PasswordChangeDialog.h"

#include "gui/platform/AnsiText.h"

#include "FakePlatform.h"
#include "TypeText.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The dialog's text must match these exactly, so a change in its wording must be made here too.
const QString kWrongOld = QStringLiteral("昔のパスワードが間違っています。");
const QString kMismatch = QStringLiteral("両者のパスワードが違います。");

class PasswordChangeDialogTest : public testing::Test {
protected:
    // A shown and active dialog working on `data`, whose master password is `master` (CP932).
    PasswordChangeDialog& open(const std::string& master) {
        // Resetting both fields lets each case in a loop start from its own password with nothing
        // modified; reassigning the unique_ptr destroys the previous case's dialog.
        data.MasterPassword = master;
        data.DataModified = false;
        dialog = std::make_unique<PasswordChangeDialog>(host, data);
        dialog->show();
        // Activating the dialog lets its boxes take keyboard focus, which the hasFocus checks
        // below depend on.
        QApplication::setActiveWindow(dialog.get());
        return *dialog;
    }

    static void type(QLineEdit* box, const char* utf8) {
        // The assertion makes a typing failure show up here, not later as a wrong result after OK.
        typeInto(box, QString::fromUtf8(utf8));
        ASSERT_EQ(box->text(), QString::fromUtf8(utf8));
    }

    FakePlatform platform{{}};
    // These references point into platform, so platform must stay declared before them.
    FakeDialogs& dialogs = platform.dialogs;
    Host& host = platform.host;
    MainData data;
    std::unique_ptr<PasswordChangeDialog> dialog;
};

} // namespace

TEST_F(PasswordChangeDialogTest, OpensWithMaskedBoxesAndTheFocusOnTheOldPassword) {
    PasswordChangeDialog& d = open("Secret");
    EXPECT_EQ(d.windowTitle(), QStringLiteral("ﾊﾟｽﾜｰﾄﾞの変更"));
    EXPECT_EQ(d.size(), QSize(329, 279));
    EXPECT_TRUE(d.txtOld->hasFocus());
    for (QLineEdit* box : {d.txtOld, d.txtNew1, d.txtNew2}) {
        EXPECT_EQ(box->echoMode(), QLineEdit::Password) << box->objectName().toStdString();
        EXPECT_TRUE(box->text().isEmpty());
    }
}

TEST_F(PasswordChangeDialogTest, OKChecksTheOldPasswordThenTheNewPair) {
    // Where the focus must be after a refused OK, or Closed when OK was accepted.
    enum Focus { OnOld, OnNew1, Closed };
    struct Case {
        const char* what;
        const char* master; // UTF-8, stored as CP932
        const char *old, *new1, *new2;
        const QString* message; // nullptr: accepted
        const char* masterAfter;
        const char *oldAfter, *new1After, *new2After;
        Focus focus;
    } const cases[] = {
        {"first run ignores the old box", "", "whatever", "abc", "abc", nullptr, "abc", "", "", "",
         Closed},
        {"all empty without a password", "", "", "", "", nullptr, "", "", "", "", Closed},
        {"right old, new pair", "Secret", "Secret", "Next", "Next", nullptr, "Next", "", "", "",
         Closed},
        {"right old, empty pair removes it", "Secret", "Secret", "", "", nullptr, "", "", "", "",
         Closed},
        {"old in another letter case", "Secret", "secret", "x", "x", &kWrongOld, "Secret", "", "x",
         "x", OnOld},
        {"old left empty", "Secret", "", "x", "x", &kWrongOld, "Secret", "", "x", "x", OnOld},
        {"wrong old wins over a mismatch", "Secret", "Secre", "a", "b", &kWrongOld, "Secret", "",
         "a", "b", OnOld},
        {"mismatching pair", "Secret", "Secret", "abc", "abd", &kMismatch, "Secret", "Secret", "",
         "", OnNew1},
        {"pair differing in case", "", "", "abc", "ABC", &kMismatch, "", "", "", "", OnNew1},
        {"pair with one side empty", "", "", "abc", "", &kMismatch, "", "", "", "", OnNew1},
        {"Japanese old and new", "旧パス", "旧パス", "パス", "パス", nullptr, "パス", "", "", "",
         Closed},
    };
    // For example, with master Secret, typing Secre, a and b shows only the wrong-old message,
    // empties the old box, keeps a and b and focuses the old box. With the right old password and
    // abc and abd, it keeps the old box and empties the pair instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ansi turns the UTF-8 literal into the CP932 bytes that MasterPassword holds.
        PasswordChangeDialog& d = open(ansi(c.master));
        QSignalSpy accepted(&d, &QDialog::accepted);
        type(d.txtOld, c.old);
        type(d.txtNew1, c.new1);
        type(d.txtNew2, c.new2);
        if (c.message)
            dialogs.expectMessage(Dialogs::Box::Notice, *c.message, Dialogs::Ok, Dialogs::Ok);
        d.btnOK->click();
        EXPECT_TRUE(dialogs.done());

        EXPECT_EQ(data.MasterPassword, ansi(c.masterAfter));
        // An accepted OK always marks the data modified, even when "" stays "".
        EXPECT_EQ(data.DataModified, c.message == nullptr);
        EXPECT_EQ(accepted.count(), c.message ? 0 : 1);
        // A refused OK leaves the dialog open for another try.
        EXPECT_EQ(d.isVisible(), c.message != nullptr);
        if (!c.message) continue;
        EXPECT_EQ(d.txtOld->text(), QString::fromUtf8(c.oldAfter));
        EXPECT_EQ(d.txtNew1->text(), QString::fromUtf8(c.new1After));
        EXPECT_EQ(d.txtNew2->text(), QString::fromUtf8(c.new2After));
        EXPECT_TRUE((c.focus == OnOld ? d.txtOld : d.txtNew1)->hasFocus());
    }
}

TEST_F(PasswordChangeDialogTest, StoresTheNewPasswordAsCp932Bytes) {
    PasswordChangeDialog& d = open("");
    type(d.txtNew1, "パス");
    type(d.txtNew2, "パス");
    d.btnOK->click();
    // The raw bytes are compared, not a conversion back, so the encoding itself is what is
    // checked.
    EXPECT_EQ(data.MasterPassword, "\x83\x70\x83\x58");
    EXPECT_TRUE(data.DataModified);
}

TEST_F(PasswordChangeDialogTest, CancelAndTheCloseBoxChangeNothing) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        PasswordChangeDialog& d = open("Secret");
        QSignalSpy rejected(&d, &QDialog::rejected);
        type(d.txtOld, "wrong");
        type(d.txtNew1, "Next");
        type(d.txtNew2, "Next");
        dialogs.expectMessage(Dialogs::Box::Notice, kWrongOld, Dialogs::Ok, Dialogs::Ok);
        d.btnOK->click();
        // The old password is now right, but leaving without OK must still store nothing.
        type(d.txtOld, "Secret"); // now right, but never confirmed
        if (closeBox)
            d.close();
        else
            d.btnCancel->click();
        EXPECT_EQ(rejected.count(), 1);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(data.MasterPassword, "Secret");
        EXPECT_FALSE(data.DataModified);
    }
}

TEST_F(PasswordChangeDialogTest, EnterMovesFromBoxToBoxAndNeverCloses) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        // The keypad's Enter arrives with KeypadModifier, so both keys are sent as a keyboard
        // would send them.
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        // Texts that OK would answer with a message box, which the fake refuses.
        PasswordChangeDialog& d = open("Secret");
        QSignalSpy accepted(&d, &QDialog::accepted);
        QSignalSpy rejected(&d, &QDialog::rejected);
        type(d.txtOld, "a");
        type(d.txtNew1, "b");
        type(d.txtNew2, "c");
        d.txtOld->setFocus();
        QWidget* const order[] = {d.txtOld, d.txtNew1, d.txtNew2, d.btnOK};
        // Each key press must move the focus one step along order: from the old box to the first
        // new box, then the second, then OK.
        for (int i = 1; i < 4; ++i) {
            QTest::keyClick(order[i - 1], key, modifiers);
            EXPECT_TRUE(order[i]->hasFocus()) << order[i]->objectName().toStdString();
        }
        // Even on OK, Enter must not click it: no message box, no signal and no change.
        QTest::keyClick(d.btnOK, key, modifiers);
        EXPECT_TRUE(d.btnOK->hasFocus());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(accepted.count(), 0);
        EXPECT_EQ(rejected.count(), 0);
        EXPECT_TRUE(dialogs.log.isEmpty());
        EXPECT_EQ(data.MasterPassword, "Secret");
        EXPECT_FALSE(data.DataModified);
    }
}

// The master password is the data file's second line: a line break pasted with it (copied
// from a text file) would split the file's lines and lose the password at the next start.
TEST_F(PasswordChangeDialogTest, APastedLineBreakNeverReachesTheMasterPassword) {
    PasswordChangeDialog& d = open("");
    // The CR LF comes from the clipboard, and Ctrl+V pastes it into each new box in turn.
    QGuiApplication::clipboard()->setText(QStringLiteral("new\r\n"));
    for (QLineEdit* box : {d.txtNew1, d.txtNew2}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("new"));
    }
    // Both boxes hold "new", so OK accepts and stores it with no line break.
    d.btnOK->click();
    EXPECT_EQ(data.MasterPassword, "new");
}
