// Clearing the clipboard after a copy and locking when idle, through the real main window.

#include "core/frmLogin.h"
#include "core/frmMain.h"
#include "settings/frmOption.h"

#include "LoginScript.h"
#include "ProgramTest.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class ProtectionTest : public ProgramTest {
protected:
    void SetUp() override {
        startWith({"Bank,alice,pw-1,https://bank.example,a@example.com,Money,,",
                   "Mail,bob,pw-2,,,,,"});
    }
};

} // namespace

TEST_F(ProtectionTest, TheClipboardIsClearedOnlyOfWhatTheProgramPutThere) {
    // Off by default: no clearing is pending after a copy.
    main->selectRow(0);
    main->mnuCopyPassword->trigger();
    EXPECT_FALSE(main->tmrClipboardClear->isActive());

    option->updClipboardClear->setValue(30);
    struct Case {
        const char* name;
        std::function<void()> copy;
        QString copied;
    } cases[] = {
        {"F1", [&] { main->mnuCopyLogin->trigger(); }, "alice"},
        {"F2", [&] { main->mnuCopyPassword->trigger(); }, "pw-1"},
        {"F4", [&] { main->mnuCopyMail->trigger(); }, "a@example.com"},
        {"F6", [&] { main->mnuCopyURL->trigger(); }, "https://bank.example"},
        {"shown entry", [&] {
             option->chkCopyPW->setChecked(true);
             main->selectRow(1);
             option->chkCopyPW->setChecked(false);
         }, "pw-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.copy();
        EXPECT_EQ(platform.clipboard.text(), c.copied);
        ASSERT_TRUE(main->tmrClipboardClear->isActive());
        EXPECT_EQ(main->tmrClipboardClear->interval(), 30000);
        main->tmrClipboardClearTimer();
        EXPECT_EQ(platform.clipboard.text(), QString());
        EXPECT_FALSE(main->tmrClipboardClear->isActive());
    }

    // The user copied something else since: it stays.
    main->mnuCopyPassword->trigger();
    platform.clipboard.setText(QStringLiteral("the user's own"));
    main->tmrClipboardClearTimer();
    EXPECT_EQ(platform.clipboard.text(), QStringLiteral("the user's own"));

    // A new copy starts the time again.
    main->mnuCopyLogin->trigger();
    main->tmrClipboardClear->stop();
    main->mnuCopyPassword->trigger();
    EXPECT_TRUE(main->tmrClipboardClear->isActive());
}

// Without "empty the clipboard when the program ends", a clearing still pending is done at
// the end, since its time will never come.
TEST_F(ProtectionTest, APendingClearingIsDoneWhenTheProgramEnds) {
    option->chkClipboardFree->setChecked(false);
    option->updClipboardClear->setValue(30);
    main->selectRow(0);
    main->mnuCopyPassword->trigger();
    EXPECT_TRUE(main->close());
    EXPECT_EQ(platform.clipboard.text(), QString());
}

TEST_F(ProtectionTest, InputInAnyWindowPutsTheIdleLockOff) {
    EXPECT_FALSE(main->tmrIdleLock->isActive()); // off by default
    option->updIdleLock->setValue(5);
    main->restartIdleLock();
    ASSERT_TRUE(main->tmrIdleLock->isActive());
    EXPECT_EQ(main->tmrIdleLock->interval(), 5 * 60 * 1000);

    // A key to the focused widget, as the user types, or a click in the options dialog.
    main->tmrIdleLock->stop();
    QApplication::setActiveWindow(main.get());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Down);
    EXPECT_TRUE(main->tmrIdleLock->isActive());
    main->tmrIdleLock->stop();
    QTest::mouseClick(option->txtUseMark, Qt::LeftButton);
    EXPECT_TRUE(main->tmrIdleLock->isActive());

    // Its time up, the window locks; without a master password it unlocks as before.
    main->tmrIdleLockTimer();
    EXPECT_TRUE(main->locked());
    EXPECT_FALSE(main->tmrIdleLock->isActive());
    main->btnlock->click();
    EXPECT_FALSE(main->locked());
    EXPECT_TRUE(main->tmrIdleLock->isActive());
    EXPECT_TRUE(platform.dialogs.done());
}

TEST_F(ProtectionTest, WithAMasterPasswordUnlockingAsksForIt) {
    main->MasterPassword = "secret";
    option->updIdleLock->setValue(5);
    main->selectRow(0);
    main->tmrIdleLockTimer();
    ASSERT_TRUE(main->locked());

    // Nothing but unlocking, help and exit works: not the copies, nor the table or options.
    for (QAction* action : {main->mnuCopyPassword, main->mnuCopyLogin, main->mnuOption})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    for (QToolButton* button : {main->btnList, main->btnOption, main->btnF2})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(main->mnuExit->isEnabled());
    EXPECT_TRUE(main->btnHelp->isEnabled());
    EXPECT_TRUE(main->btnlock->isEnabled());

    // Exit at the login: still locked. A wrong password, then the right one: unlocked.
    expectLogin(platform.dialogs, {});
    main->btnlock->click();
    EXPECT_TRUE(main->locked());
    expectLogin(platform.dialogs, {QStringLiteral("Secret"), QStringLiteral("secret")});
    main->btnlock->click();
    EXPECT_FALSE(main->locked());
    EXPECT_TRUE(main->mnuCopyPassword->isEnabled());
    EXPECT_TRUE(main->btnList->isEnabled());
    EXPECT_TRUE(platform.dialogs.done());
}

// An open dialog is not pulled away from the user: the lock waits for the next idle time.
TEST_F(ProtectionTest, TheIdleLockWaitsForAnOpenDialog) {
    option->updIdleLock->setValue(1);
    QDialog dialog(main.get());
    dialog.setModal(true);
    bool lockedUnderDialog = true, waiting = false;
    QTimer::singleShot(0, &dialog, [&] {
        main->tmrIdleLockTimer();
        lockedUnderDialog = main->locked();
        waiting = main->tmrIdleLock->isActive();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(lockedUnderDialog);
    EXPECT_TRUE(waiting);
    main->tmrIdleLockTimer(); // no dialog now
    EXPECT_TRUE(main->locked());
}
