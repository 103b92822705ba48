/*
 * Tests the login window on a fake platform: each test builds a LoginDialog over a MainData
 * holding the master password, types into its password box, presses OK, Exit, Enter or the close
 * box, then checks the dialog's result, its error panel and its two timers, tmrError for the
 * notice and tmrRetry for the wait after repeated wrong tries. Timer slots are called directly
 * rather than waited for, so the tests never sleep. Message boxes would land in the fake dialogs'
 * log, which the tests expect to stay empty because a wrong password shows only the panel. The
 * last test shows that the count of wrong tries outlives one dialog.
 */
#include "gui/main/LoginDialog.h"

#include "gui/platform/AnsiText.h"

#include "FakePlatform.h"
#include "TypeText.h"

#include <QApplication>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProperty>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class LoginDialogTest : public testing::Test {
protected:
    // A shown and active login window asking for `master` (CP932), of a run that had no
    // wrong tries before.
    LoginDialog& open(const std::string& master) {
        // A fresh MainData for every call, so no field set by an earlier case carries over; the
        // previous dialog is destroyed only when the new one replaces it below.
        data = MainData();
        data.MasterPassword = master;
        login = std::make_unique<LoginDialog>(host, data);
        login->show();
        // Made active so the password box can take focus and QTest's key events reach it.
        QApplication::setActiveWindow(login.get());
        return *login;
    }

    // Declared before the two references below, which point into it and are initialised in this
    // order.
    FakePlatform platform{{}};
    FakeDialogs& dialogs = platform.dialogs;
    Host& host = platform.host;
    MainData data;
    std::unique_ptr<LoginDialog> login;
};

} // namespace

TEST_F(LoginDialogTest, OpensWithAnEmptyMaskedBoxInFocus) {
    // Set directly rather than through open(), so the error timer can be started before the window
    // shows.
    data.MasterPassword = "Secret";
    LoginDialog dialog(host, data);
    dialog.tmrError->start(); // left running from before: opening stops it
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vaultrix（ﾛｸﾞｲﾝ画面）"));
    EXPECT_EQ(dialog.size(), QSize(335, 149));
    EXPECT_TRUE(dialog.txtPassword->hasFocus());
    EXPECT_TRUE(dialog.txtPassword->text().isEmpty());
    EXPECT_EQ(dialog.txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dialog.tmrError->isActive());
    EXPECT_EQ(dialog.tmrError->interval(), 750);
    EXPECT_FALSE(dialog.pnlError->isVisible());
    EXPECT_TRUE(dialog.btnOK->isDefault());
}

TEST_F(LoginDialogTest, AcceptsOnlyTheExactBytesOfTheMasterPassword) {
    struct Case {
        const char* master; // UTF-8, stored as CP932
        const char* typed;
        bool accepted;
    } const cases[] = {
        {"Secret", "Secret", true},      {"Secret", "secret", false},
        {"Secret", "SECRET", false},     {"Secret", "Secret ", false}, // no trimming
        {"Secret", " Secret", false},    {"Secret", "", false},
        {"Secret", "Secre", false},      {"パス", "パス", true},
        {"パス", "ﾊﾟｽ", false}, // half-width katakana are other bytes
        {"ｄａｔａ", "ＤＡＴＡ", false}, {"", "", true},
    };
    // Each case gets a new dialog, e.g. master "Secret" with typed "Secret " is refused because
    // nothing is trimmed.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.master) + " / " + c.typed);
        LoginDialog& dialog = open(ansi(c.master));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        typeInto(dialog.txtPassword, QString::fromUtf8(c.typed));
        // Proves the box holds exactly the typed text, so a refusal cannot come from input lost
        // while typing.
        ASSERT_EQ(dialog.txtPassword->text(), QString::fromUtf8(c.typed));
        dialog.btnOK->click();
        EXPECT_EQ(accepted.count(), c.accepted ? 1 : 0);
        // A refused try leaves result() at its default, Rejected, and the window stays open with
        // the notice shown.
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_EQ(dialog.pnlError->isVisible(), !c.accepted);
    }
    EXPECT_TRUE(dialogs.log.isEmpty()); // a wrong password never brings a message box
}

TEST_F(LoginDialogTest, WrongPasswordShowsTheNoticeUntilTheTimerEndsIt) {
    LoginDialog& dialog = open("Secret");
    QTest::keyClicks(dialog.txtPassword, QStringLiteral("wrong"));
    dialog.btnOK->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.pnlError->isVisible());
    // The notice panel lies over the password box, covering it while it shows.
    EXPECT_TRUE(dialog.pnlError->geometry().contains(dialog.txtPassword->geometry()));
    const auto* text = dialog.pnlError->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("ﾊﾟｽﾜｰﾄﾞが違います！！"));
    EXPECT_TRUE(dialog.tmrError->isActive());
    EXPECT_EQ(dialog.tmrError->interval(), 750);
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    EXPECT_TRUE(dialogs.log.isEmpty());

    // Runs the 750 ms timer's slot at once: the notice goes, the box is emptied and focus returns
    // to it.
    dialog.tmrErrorTimer();
    EXPECT_FALSE(dialog.pnlError->isVisible());
    EXPECT_FALSE(dialog.tmrError->isActive());
    EXPECT_TRUE(dialog.txtPassword->text().isEmpty());
    EXPECT_TRUE(dialog.txtPassword->hasFocus());
    EXPECT_TRUE(dialog.isVisible());

    // The next try starts afresh.
    QTest::keyClicks(dialog.txtPassword, QStringLiteral("Secret"));
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(LoginDialogTest, OKWhileTheNoticeShowsChecksAgainWithoutRestartingTheTimer) {
    LoginDialog& dialog = open("Secret");
    int timerChanges = 0;
    // The handler counts each change of isActive and stays registered only while `watch` lives;
    // starting the timer counts as one change.
    const auto watch =
        dialog.tmrError->bindableActive().onValueChanged([&timerChanges] { ++timerChanges; });
    QTest::keyClicks(dialog.txtPassword, QStringLiteral("wrong"));
    dialog.btnOK->click();
    ASSERT_TRUE(dialog.tmrError->isActive());
    EXPECT_EQ(timerChanges, 1);

    // Still wrong: the notice stays and its timer runs on untouched (a restart would stop
    // and start it).
    QTest::keyClicks(dialog.txtPassword, QStringLiteral("er"));
    dialog.btnOK->click();
    EXPECT_EQ(timerChanges, 1);
    EXPECT_TRUE(dialog.tmrError->isActive());
    EXPECT_TRUE(dialog.pnlError->isVisible());
    EXPECT_TRUE(dialog.isVisible());

    // The text now in the box is what counts.
    dialog.txtPassword->clear();
    QTest::keyClicks(dialog.txtPassword, QStringLiteral("Secret"));
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.log.isEmpty());
}

TEST_F(LoginDialogTest, ExitAndTheCloseBoxReject) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Exit");
        LoginDialog& dialog = open("Secret");
        QTest::keyClicks(dialog.txtPassword, QStringLiteral("Secret"));
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        // QDialog's close event rejects a visible dialog, so both paths must give one rejected
        // signal.
        if (closeBox)
            dialog.close();
        else
            dialog.btnCancel->click();
        EXPECT_EQ(rejected.count(), 1);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(LoginDialogTest, EnterInThePasswordBoxPressesOK) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        LoginDialog& dialog = open("Secret");
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::keyClicks(dialog.txtPassword, QStringLiteral("nope"));
        // Return is the main key; Enter with the keypad modifier is the number pad's key, and both
        // must act as OK.
        QTest::keyClick(dialog.txtPassword, key,
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(dialog.pnlError->isVisible());
        EXPECT_EQ(accepted.count(), 0);

        // Ends the notice, which empties the box, so the next text is exactly "Secret" and not
        // "nopeSecret".
        dialog.tmrErrorTimer();
        QTest::keyClicks(dialog.txtPassword, QStringLiteral("Secret"));
        QTest::keyClick(dialog.txtPassword, key,
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(accepted.count(), 1);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

// After three wrong passwords in a row, each next try waits a second: OK (and Enter) do
// nothing until the wait's timer has run out. The count belongs to the run, not to one
// window: leaving the lock's login with Exit and opening it again does not start afresh.
// The right password ends the count.
TEST_F(LoginDialogTest, AfterThreeWrongPasswordsEachTryWaitsASecond) {
    data.MasterPassword = "Secret";
    auto dialog = std::make_unique<LoginDialog>(host, data);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    const auto tryPassword = [&](LoginDialog& d, const QString& typed, bool enter = false) {
        // Emptied before each try so the try checks only what is typed, whether or not the notice
        // is showing.
        d.txtPassword->clear();
        QTest::keyClicks(d.txtPassword, typed);
        if (enter)
            QTest::keyClick(d.txtPassword, Qt::Key_Return);
        else
            d.btnOK->click();
    };
    EXPECT_EQ(dialog->tmrRetry->interval(), 1000);
    EXPECT_TRUE(dialog->tmrRetry->isSingleShot());
    // Tries one and two leave OK enabled and start no wait.
    for (int i = 1; i <= 2; ++i) {
        tryPassword(*dialog, QStringLiteral("wrong"));
        EXPECT_TRUE(dialog->btnOK->isEnabled()) << i;
        EXPECT_FALSE(dialog->tmrRetry->isActive()) << i;
    }
    // The third wrong try disables OK and starts the one-second single-shot wait.
    tryPassword(*dialog, QStringLiteral("wrong"));
    EXPECT_FALSE(dialog->btnOK->isEnabled());
    EXPECT_TRUE(dialog->tmrRetry->isActive());
    EXPECT_TRUE(dialog->pnlError->isVisible());

    // Even the right password waits.
    tryPassword(*dialog, QStringLiteral("Secret"));
    // Clicking a disabled button does nothing, and Enter is ignored too, so neither try is
    // checked.
    tryPassword(*dialog, QStringLiteral("Secret"), true);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(dialog->isVisible());

    // Ends the wait at once; the count is not reset by waiting, so the next wrong try at once
    // starts another wait.
    dialog->tmrRetryTimer();
    EXPECT_TRUE(dialog->btnOK->isEnabled());
    EXPECT_FALSE(dialog->tmrRetry->isActive());
    tryPassword(*dialog, QStringLiteral("wrong again"), true);
    EXPECT_FALSE(dialog->btnOK->isEnabled());
    EXPECT_TRUE(dialog->tmrRetry->isActive());

    // Exit, and the login again: it waits first.
    dialog->btnCancel->click();
    // Built over the same host and data after Exit, it starts waiting straight away: the count is
    // kept outside the closed window.
    dialog = std::make_unique<LoginDialog>(host, data);
    dialog->show();
    EXPECT_FALSE(dialog->btnOK->isEnabled());
    EXPECT_TRUE(dialog->tmrRetry->isActive());
    QSignalSpy acceptedAgain(dialog.get(), &QDialog::accepted);
    tryPassword(*dialog, QStringLiteral("Secret"), true);
    EXPECT_EQ(acceptedAgain.count(), 0);
    dialog->tmrRetryTimer();
    tryPassword(*dialog, QStringLiteral("Secret"), true);
    EXPECT_EQ(acceptedAgain.count(), 1);

    // The right password ended the count: the next login does not wait, nor do two wrong
    // tries.
    dialog = std::make_unique<LoginDialog>(host, data);
    dialog->show();
    EXPECT_TRUE(dialog->btnOK->isEnabled());
    EXPECT_FALSE(dialog->tmrRetry->isActive());
    tryPassword(*dialog, QStringLiteral("wrong"));
    tryPassword(*dialog, QStringLiteral("wrong"));
    EXPECT_TRUE(dialog->btnOK->isEnabled());
    EXPECT_TRUE(dialogs.log.isEmpty());
}
