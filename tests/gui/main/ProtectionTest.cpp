// Clearing the clipboard after a copy and locking when idle, through the real main window.

#include "gui/editing/EntryDialog.h"
#include "gui/main/LoginDialog.h"
#include "gui/main/MainWindow.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/QtDialogs.h"
#include "gui/table/TableEditor.h"
#include "gui/table/TableGrid.h"

#include "CellEditor.h"
#include "LoginScript.h"
#include "ProgramTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

class ProtectionTest : public ProgramTest {
protected:
    void SetUp() override {
        startWith(
            {"Bank,alice,pw-1,https://bank.example,a@example.com,Money,,", "Mail,bob,pw-2,,,,,"});
    }
};

} // namespace

TEST_F(ProtectionTest, TheClipboardIsClearedOnlyOfWhatTheProgramPutThere) {
    // Off by default: no clearing is pending after a copy.
    main->selectRow(0);
    main->mnuCopyPassword->trigger();
    EXPECT_FALSE(main->tmrClipboardClear->isActive());

    options.clipboardClearSeconds = 30;
    struct Case {
        const char* name;
        std::function<void()> copy;
        QString copied;
    } cases[] = {
        {"F1", [&] { main->mnuCopyLogin->trigger(); }, "alice"},
        {"F2", [&] { main->mnuCopyPassword->trigger(); }, "pw-1"},
        {"F4", [&] { main->mnuCopyMail->trigger(); }, "a@example.com"},
        {"F6", [&] { main->mnuCopyURL->trigger(); }, "https://bank.example"},
        {"shown entry",
         [&] {
             options.copyPasswordOnShow = true;
             main->selectRow(1);
             options.copyPasswordOnShow = false;
         },
         "pw-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.copy();
        EXPECT_EQ(platform.clipboard.text(), c.copied);
        ASSERT_TRUE(main->tmrClipboardClear->isActive());
        EXPECT_EQ(main->tmrClipboardClear->interval(), 30000);
        // The timer's own signal, to whatever handles it in the program.
        ASSERT_TRUE(QMetaObject::invokeMethod(main->tmrClipboardClear, "timeout"));
        EXPECT_EQ(platform.clipboard.text(), QString());
        EXPECT_FALSE(main->tmrClipboardClear->isActive());
    }

    // The user copied something else since: it stays.
    main->mnuCopyPassword->trigger();
    platform.clipboard.setText(QStringLiteral("the user's own"));
    ASSERT_TRUE(QMetaObject::invokeMethod(main->tmrClipboardClear, "timeout"));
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
    options.clearClipboardAtEnd = false;
    options.clipboardClearSeconds = 30;
    main->selectRow(0);
    main->mnuCopyPassword->trigger();
    EXPECT_TRUE(main->close());
    EXPECT_EQ(platform.clipboard.text(), QString());
}

TEST_F(ProtectionTest, InputInAnyWindowPutsTheIdleLockOff) {
    EXPECT_FALSE(main->tmrIdleLock->isActive()); // off by default
    options.idleLockMinutes = 5;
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
    OptionsDialog dialog(main->host, main->vault, main.get());
    dialog.show();
    QTest::mouseClick(dialog.txtUseMark, Qt::LeftButton);
    dialog.hide();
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
    main->vault.MasterPassword = "secret";
    options.idleLockMinutes = 5;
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

namespace {

// What a window is before the lock: which of its parts are enabled, and where its focus is.
struct WindowState {
    std::map<QWidget*, bool> enabled;
    QWidget* focus = nullptr;
};

WindowState stateOf(QWidget* window) {
    WindowState state;
    for (QWidget* part : window->findChildren<QWidget*>())
        if (!part->isWindow() && part->objectName() != QStringLiteral("lockCover"))
            state.enabled[part] = part->isEnabled();
    state.focus = window->focusWidget();
    return state;
}

} // namespace

// The idle time runs out while a window waits in its own modal loop (every password of the
// table in clear, an entry's password shown, a message box forgotten): the window is covered
// and takes nothing while the main window is locked, and the password gives it back exactly
// as it was, with nothing it held lost.
class IdleLockOverWindowsTest : public ProtectionTest {
protected:
    void SetUp() override {
        ProtectionTest::SetUp();
        main->vault.MasterPassword = "secret";
        options.idleLockMinutes = 1;
        main->restartIdleLock();
    }

    // Runs the real idle timer's handler over `window`, tries it as a user in front of it
    // would, and unlocks through the cover's button; `window` has its focus where the user
    // left it, or `focusAfter` when given (a cell editor that stored its text is gone).
    void lockAndUnlockOver(QWidget* window, QWidget* focusAfter = nullptr) {
        QApplication::setActiveWindow(window);
        const WindowState before = stateOf(window);
        platform.clipboard.setText(QStringLiteral("the user's own"));

        // The timer's own signal, to whatever handles it in the program.
        ASSERT_TRUE(QMetaObject::invokeMethod(main->tmrIdleLock, "timeout"));
        ASSERT_TRUE(main->locked());
        QPointer<QWidget> cover = window->findChild<QWidget*>(QStringLiteral("lockCover"));
        ASSERT_TRUE(cover);
        EXPECT_TRUE(cover->isVisible());
        EXPECT_EQ(cover->geometry(), window->rect());
        for (const auto& [part, enabled] : before.enabled)
            EXPECT_FALSE(part->isEnabled()) << part->metaObject()->className();
        EXPECT_TRUE(cover->isAncestorOf(QApplication::focusWidget()));

        // Keys go to whatever has the focus, as the user's do: none reaches the window, no
        // shortcut fires, and its close button does nothing.
        for (const QKeySequence& keys :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Y),
              QKeySequence(Qt::ALT | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_C),
              QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::Key_Tab),
              QKeySequence(Qt::Key_X), QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Insert),
              QKeySequence(Qt::Key_F2)}) {
            QTest::keySequence(QApplication::focusWidget(), keys);
            EXPECT_TRUE(window->isVisible()) << keys.toString().toStdString();
            EXPECT_TRUE(cover->isAncestorOf(QApplication::focusWidget()));
        }
        // The window's close button, as the window system reports it.
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QApplication::instance()->notify(window, &close);
        EXPECT_FALSE(close.isAccepted());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(platform.clipboard.text(), QStringLiteral("the user's own"));
        EXPECT_FALSE(main->tmrIdleLock->isActive());

        // A wrong password, then the right one, from the cover's button; the login opens in
        // front of the window that waits, not behind it over the main window.
        expectLogin(platform.dialogs, {QStringLiteral("wrong"), QStringLiteral("secret")});
        const std::size_t calls = platform.dialogs.opened.size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(platform.dialogs.opened.size(), calls + 1);
        EXPECT_EQ(platform.dialogs.opened.back().what, QStringLiteral("modal: LoginDialog"));
        EXPECT_EQ(platform.dialogs.opened.back().parent, window)
            << "the login opened over "
            << (platform.dialogs.opened.back().parent
                    ? platform.dialogs.opened.back().parent->metaObject()->className()
                    : "nothing");
        EXPECT_FALSE(main->locked());
        EXPECT_TRUE(main->tmrIdleLock->isActive());
        EXPECT_TRUE(!cover || !cover->isVisible());
        const WindowState after = stateOf(window);
        for (const auto& [part, enabled] : after.enabled) {
            if (before.enabled.contains(part)) {
                EXPECT_EQ(enabled, before.enabled.at(part)) << part->metaObject()->className();
            }
        }
        EXPECT_EQ(after.focus, focusAfter ? focusAfter : before.focus)
            << (after.focus ? after.focus->metaObject()->className() : "none");
        EXPECT_TRUE(platform.dialogs.done());
    }

    // Opens the window by `open`, which shows it through the fake's script, and runs `work`
    // inside its real modal loop.
    void inModalLoop(const std::function<void()>& open, const std::function<void(QDialog&)>& work) {
        platform.dialogs.expectModal([&](QDialog& d) {
            QTimer::singleShot(0, &d, [&] {
                work(d);
                if (d.isVisible()) d.QDialog::done(QDialog::Rejected); // a failed step
            });
            return d.exec();
        });
        open();
    }
};

TEST_F(IdleLockOverWindowsTest, TheTableEditorKeepsACellBeingTyped) {
    inModalLoop([&] { main->mnuList->trigger(); },
                [&](QDialog& d) {
                    auto& editor = dynamic_cast<TableEditor&>(d);
                    TableGrid& grid = *editor.tableGrid;
                    QApplication::setActiveWindow(&editor);
                    editor.btnEdit->click();
                    QLineEdit* cell = openCellEditor(grid, 1, 1);
                    ASSERT_NE(cell, nullptr);
                    cell->selectAll();
                    QTest::keyClicks(cell, QStringLiteral("alice2"));

                    lockAndUnlockOver(&editor, &grid);
                    EXPECT_EQ(grid.Cells.cell(1, 1), "alice2");
                    EXPECT_TRUE(editor.btnDecide->isEnabled());
                    platform.dialogs.expectMessage(
                        Dialogs::Box::Confirmation,
                        QStringLiteral(
                            "編集したものを反映させますが、よろしいですか？ソートした場合はその通り"
                            "にリストに反映されてます。"),
                        Dialogs::Yes | Dialogs::No, Dialogs::Yes);
                    editor.btnDecide->click();
                });
    EXPECT_TRUE(std::string_view(main->vault.EntryList[0]).starts_with("Bank,alice2,pw-1,"));
    EXPECT_TRUE(platform.dialogs.done());
}

// The entry dialog, adding (where Insert would store the entry and go on) and changing (its
// password in clear).
TEST_F(IdleLockOverWindowsTest, TheEntryDialogKeepsWhatWasTyped) {
    main->selectRow(0);
    for (QAction* command : {main->mnuAdd, main->mnuChange}) {
        SCOPED_TRACE(command->objectName().toStdString());
        inModalLoop([&] { command->trigger(); },
                    [&](QDialog& d) {
                        auto& entry = dynamic_cast<EntryDialog&>(d);
                        QApplication::setActiveWindow(&entry);
                        entry.txtTitle->setText(QStringLiteral("New"));
                        entry.cmbPassword->setFocus();
                        entry.cmbPassword->setEditText(QStringLiteral("pw-new"));
                        lockAndUnlockOver(&entry);
                        EXPECT_EQ(entry.txtTitle->text(), QStringLiteral("New"));
                        EXPECT_EQ(entry.cmbPassword->currentText(), QStringLiteral("pw-new"));
                        entry.btnCancel->click();
                    });
        EXPECT_EQ(main->vault.EntryList.size(), 2u);
    }
    EXPECT_TRUE(platform.dialogs.done());
}

// The real message box of the program, in its real modal loop.
TEST_F(IdleLockOverWindowsTest, AMessageBoxIsCoveredAndStillAnswers) {
    QtDialogs real;
    QTimer::singleShot(0, main.get(), [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        lockAndUnlockOver(box);
        // Its answer is the user's, after unlocking.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    });
    EXPECT_EQ(real.message(main.get(), Dialogs::Box::Confirmation, QStringLiteral("保存しますか？"),
                           Dialogs::Yes | Dialogs::No),
              Dialogs::No);
}
