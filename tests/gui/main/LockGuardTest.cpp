// The lock against a command in progress: whatever window a command runs from, a step during
// which the program was locked ends it without writing or showing anything.

#include "gui/main/LoginDialog.h"
#include "gui/main/MainWindow.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/QtDialogs.h"
#include "gui/platform/ShownWhileLocked.h"
#include "gui/printing/PrinterList.h"
#include "gui/table/TableEditor.h"

#include "LoginScript.h"
#include "ProgramTest.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

class LockGuardTest : public ProgramTest {
protected:
    void SetUp() override {
        startWith(
            {"Bank,alice,pw-1,https://bank.example,a@example.com,Money,,", "Mail,bob,pw-2,,,,,"});
    }

    // The idle lock, by its real timer's signal; with a master password and the idle lock
    // on, only the password opens it.
    void idleLock() {
        ASSERT_TRUE(QMetaObject::invokeMethod(main->tmrIdleLock, "timeout"));
        ASSERT_TRUE(main->locked());
    }
    void useThePasswordLock() {
        main->vault.MasterPassword = "secret";
        options.idleLockMinutes = 1;
        main->restartIdleLock();
    }
    void unlockWithThePassword() {
        expectLogin(platform.dialogs, {QStringLiteral("secret")});
        main->btnlockClick();
        ASSERT_FALSE(main->locked());
    }

    // Runs `work` in the table editor.
    void inTableEditor(const std::function<void(TableEditor&)>& work) {
        platform.dialogs.expectModal([&](QDialog& d) {
            work(dynamic_cast<TableEditor&>(d));
            return int(QDialog::Rejected);
        });
        main->mnuList->trigger();
    }

    std::filesystem::path out = dir.path() / "out.csv";
    const QString outName = QString::fromStdString(out.string());
    const QString printQuestion =
        QStringLiteral("テーブルを印刷しますか？印刷はそのまま反映されますので、"
                       "サイズ（幅）の修正は各自でお願いします。PDFファイルに出力すると、"
                       "パスワードがそのまま書き込まれます。");
};

} // namespace

// A passer-by answers what the lock could not cover: nothing is written and nothing more is
// asked, from whichever window the command runs.
TEST_F(LockGuardTest, ALockDuringAStepEndsTheCommand) {
    useThePasswordLock();
    const auto lock = [this] { idleLock(); };
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"CSV export",
         [&] {
             platform.dialogs.expectSaveFile(outName, lock);
             main->mnuWriteCSV->trigger();
         }},
        {"export for other programs",
         [&] {
             platform.dialogs.expectModal([](QDialog&) { return int(QDialog::Accepted); });
             platform.dialogs.expectSaveFile(outName, lock);
             main->mnuExport->trigger();
         }},
        {"the table editor's CSV save",
         [&] {
             inTableEditor([&](TableEditor& e) {
                 platform.dialogs.expectSaveFile(outName, lock);
                 e.btnCSVSave->click();
             });
         }},
        {"printing the table",
         [&] {
             inTableEditor([&](TableEditor& e) {
                 platform.dialogs.expectMessage(Dialogs::Box::Confirmation, printQuestion,
                                                Dialogs::Yes | Dialogs::No, Dialogs::Yes);
                 platform.dialogs.expectPrint([&](QPrinter& printer) {
                     idleLock();
                     printer.setOutputFormat(QPrinter::PdfFormat);
                     printer.setOutputFileName(outName);
                     return true;
                 });
                 e.btnPrint->click();
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_TRUE(main->locked());
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(platform.dialogs.done());
        unlockWithThePassword();
        EXPECT_TRUE(platform.dialogs.done());
    }
}

// The user came back and unlocked before answering: the answer was given to a question asked
// before the lock, so the command still ends, and says why.
TEST_F(LockGuardTest, AnAnswerGivenAfterUnlockingEndsTheCommandWithANotice) {
    useThePasswordLock();
    const QString notice =
        QStringLiteral("ロックされたため、この操作は取りやめました。もう一度操作してください。");
    const auto lockAndUnlock = [&] {
        idleLock();
        unlockWithThePassword();
        platform.dialogs.expectMessage(Dialogs::Box::Notice, notice, Dialogs::Ok, Dialogs::Ok);
    };
    const QString question = QStringLiteral("CSV形式で書き出しますが、よろしいですか？");
    struct Case {
        const char* name;
        std::function<void()> script;
    } cases[] = {
        {"in the file dialog", [&] { platform.dialogs.expectSaveFile(outName, lockAndUnlock); }},
        {"in the question",
         [&] {
             platform.dialogs.expectSaveFile(outName);
             platform.dialogs.whileMessage = [&] {
                 platform.dialogs.whileMessage = nullptr;
                 lockAndUnlock();
             };
             platform.dialogs.expectMessage(Dialogs::Box::Information, question,
                                            Dialogs::Yes | Dialogs::No, Dialogs::Yes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        main->mnuWriteCSV->trigger();
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(platform.dialogs.done());
    }
    // Asked again, it goes on.
    platform.dialogs.expectSaveFile(outName);
    platform.dialogs.expectMessage(Dialogs::Box::Information, question, Dialogs::Yes | Dialogs::No,
                                   Dialogs::Yes);
    platform.dialogs.expectMessage(Dialogs::Box::Notice, QStringLiteral("書き出しが終わりました。"),
                                   Dialogs::Ok, Dialogs::Ok);
    main->mnuWriteCSV->trigger();
    EXPECT_TRUE(std::filesystem::exists(out));
}

// Under the password lock only unlocking, help and exit work; a command reached by another
// way than its (disabled) item still does not run, and opens nothing.
TEST_F(LockGuardTest, UnderThePasswordLockNoCommandRunsAndNothingOpens) {
    useThePasswordLock();
    main->selectRow(0);
    platform.clipboard.setText(QStringLiteral("the user's own"));
    idleLock();
    QStringList enabled;
    for (QAction* a : main->findChildren<QAction*>())
        if (a->objectName().startsWith(QLatin1String("mnu")) && a->isEnabled() && a->isVisible())
            enabled << a->objectName();
    for (QToolButton* b : main->findChildren<QToolButton*>())
        if (b->isEnabled() && !b->objectName().startsWith(QLatin1String("qt_")))
            enabled << b->objectName();
    enabled.sort();
    EXPECT_EQ(enabled, (QStringList{"btnHelp", "btnlock", "mnuAppHelp", "mnuExit", "mnuLock"}));

    for (QAction* command : {main->mnuCopyPassword, main->mnuWriteCSV, main->mnuList, main->mnuAdd,
                             main->mnuOption, main->mnuHelp})
        emit command->triggered();
    main->mnuWriteCSVClick(); // past the commands' own check: the dialogs refuse to open
    EXPECT_EQ(platform.clipboard.text(), QStringLiteral("the user's own"));
    EXPECT_TRUE(platform.dialogs.done()); // nothing was shown
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A window that shows while locked is covered before anyone sees it; the login and the help,
// and what they open, are not.
TEST_F(LockGuardTest, AWindowShownWhileLockedIsCovered) {
    main->btnlockClick();
    ASSERT_TRUE(main->locked());
    QDialog question(main.get());
    question.show();
    EXPECT_NE(question.findChild<QWidget*>(QStringLiteral("lockCover")), nullptr);

    QDialog login(main.get());
    markShownWhileLocked(&login);
    login.show();
    QDialog loginMessage(&login);
    loginMessage.show();
    for (QWidget* w : {&login, &loginMessage})
        EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("lockCover")), nullptr);

    main->btnlockClick();
    EXPECT_FALSE(main->locked());
    QDialog later(main.get());
    later.show();
    EXPECT_EQ(later.findChild<QWidget*>(QStringLiteral("lockCover")), nullptr);
}

namespace {

// The program's own dialogs, for the file dialog as it really is.
class RealFileDialogTest : public ProgramTest {
protected:
    void SetUp() override { startWith({"Bank,alice,pw-1,,,,,"}, host); }

    QtDialogs dialogs;
    Host host{dialogs,          platform.clipboard, platform.help,   platform.sound,
              platform.shell,   platform.clock,     platform.memory, platform.spreadsheet,
              platform.options, platform.printers,  dir.path(),      dir.path()};
};

} // namespace

// The file dialog is Qt's own, which the lock covers; even when something answers it while
// locked, nothing is written and the question that would follow is not shown.
TEST_F(RealFileDialogTest, TheLockCoversTheFileDialogAndItsAnswerWritesNothing) {
    const auto out = dir.path() / "vault.csv";
    bool sawDialog = false;
    QStringList leftOpen;
    QTimer::singleShot(0, main.get(), [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        sawDialog = true;
        EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
        ASSERT_TRUE(QMetaObject::invokeMethod(main->tmrIdleLock, "timeout"));
        QWidget* cover = chooser->findChild<QWidget*>(QStringLiteral("lockCover"));
        ASSERT_NE(cover, nullptr);
        EXPECT_TRUE(cover->isVisible());
        chooser->selectFile(QString::fromStdString(out.string()));
        static_cast<QDialog*>(chooser)->accept(); // as its Save button does
        // Whatever would open next (it must not) is noted and closed, so nothing waits.
        QTimer::singleShot(0, main.get(), [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                leftOpen << w->metaObject()->className();
                w->close();
            }
        });
    });
    main->mnuWriteCSV->trigger();
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(leftOpen.isEmpty()) << leftOpen.join(u' ').toStdString();
    EXPECT_TRUE(main->locked());
    EXPECT_FALSE(std::filesystem::exists(out));
}
