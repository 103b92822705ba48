// Ending in order when asked from outside: a real SIGTERM or SIGHUP through the real
// handlers, and the end of the desktop session, over the real main window and the real
// spreadsheet.

#include "gui/main/OrderlyEnd.h"
#include "core/sheet/Workbook.h"
#include "gui/platform/EndSignals.h"
#include "gui/spreadsheet/DesktopSpreadsheet.h"

#include "ProgramTest.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QSpinBox>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

namespace {

const QString kSaveQuestion =
    QStringLiteral("データに変更がありました。セーブして終了しますか？「いいえ」を押すと、"
                   "セーブせずに終了しますので気を付けて下さい。");

class OrderlyEndTest : public ProgramTest {
protected:
    void SetUp() override {
        startWith({"Bank,alice,pw-1,https://bank.example,a@example.com,Money,,"});
        // The whole clipboard is not emptied at the end: only the pending clearing is.
        options.clearClipboardAtEnd = false;
        options.clipboardClearSeconds = 30;
        ending = std::make_unique<OrderlyEnd>(
            *main, [this] { sheets.removeWorkbooks(); },
            [this](int signal) { endedAtOnce.push_back(signal); });
        QObject::connect(&endSignals, &EndSignals::received, [this](int) { ++delivered; });
        QObject::connect(&endSignals, &EndSignals::received, ending.get(), &OrderlyEnd::signalled);
    }

    // A password copied (its clearing pending) and a workbook written and shown.
    void copyAndShow() {
        main->selectRow(0);
        main->mnuCopyPassword->trigger();
        ASSERT_TRUE(main->tmrClipboardClear->isActive());
        worksheet::Workbook book;
        book.cells = {{"Bank", "alice", "pw-1"}};
        sheets.open(book);
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_TRUE(std::filesystem::exists(shown[0]));
    }

    // Sends the signal to this process and lets the event loop take it.
    void send(int signal) {
        const int before = delivered;
        ASSERT_EQ(::raise(signal), 0);
        for (int i = 0; i < 100 && delivered == before; ++i)
            QCoreApplication::processEvents();
        ASSERT_GT(delivered, before); // (also any sent while it was handled)
    }

    bool workbookGone() const { return !std::filesystem::exists(shown.at(0)); }

    std::vector<std::filesystem::path> shown;
    DesktopSpreadsheet sheets{dir / "run", [this](const std::filesystem::path& f) {
                                  shown.push_back(f);
                                  return true;
                              }};
    EndSignals endSignals;
    std::unique_ptr<OrderlyEnd> ending;
    std::vector<int> endedAtOnce;
    int delivered = 0;
};

} // namespace

// With nothing unsaved: the clipboard's pending clearing is done, the workbooks are gone and
// the main window closes without a question.
TEST_F(OrderlyEndTest, SignalCleansUpAndCloses) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        copyAndShow();
        send(signal);
        EXPECT_EQ(platform.clipboard.text(), QString());
        EXPECT_FALSE(main->tmrClipboardClear->isActive());
        EXPECT_TRUE(workbookGone());
        EXPECT_FALSE(main->isVisible());
        EXPECT_TRUE(platform.dialogs.done());
        EXPECT_TRUE(endedAtOnce.empty());
        main->show();
        shown.clear();
    }
}

// Unsaved changes: the usual question. Cancelled, the program goes on, but the clean-up is
// done all the same; what the user copied since is left on the clipboard.
TEST_F(OrderlyEndTest, SignalAsksAboutUnsavedChanges) {
    copyAndShow();
    platform.clipboard.setText(QStringLiteral("the user's own"));
    main->vault.DataModified = true;
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Cancel);
    send(SIGTERM);
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(platform.clipboard.text(), QStringLiteral("the user's own"));
    EXPECT_FALSE(main->tmrClipboardClear->isActive());
    EXPECT_TRUE(workbookGone());

    // Asked again, the user ends without saving.
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::No);
    send(SIGHUP);
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(endedAtOnce.empty());
}

// A second signal while the close question is open ends the program at once, after the
// clean-up.
TEST_F(OrderlyEndTest, SecondSignalWhileAskingEndsAtOnce) {
    copyAndShow();
    main->vault.DataModified = true;
    platform.dialogs.whileMessage = [this] {
        platform.dialogs.whileMessage = nullptr;
        platform.clipboard.setText(QStringLiteral("pw-1")); // as if copied again meanwhile
        main->mnuCopyPassword->trigger();
        send(SIGHUP);
        EXPECT_EQ(endedAtOnce, std::vector<int>{SIGHUP});
        EXPECT_EQ(platform.clipboard.text(), QString());
    };
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Cancel);
    send(SIGTERM);
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_EQ(endedAtOnce, std::vector<int>{SIGHUP});
    EXPECT_TRUE(workbookGone());
}

// The session ends (log-out): the clean-up always; the question only where the session
// manager lets the program ask, and Cancel keeps the program (the log-out is cancelled).
// Once closed, the window is not asked again when the session then quits the program.
TEST_F(OrderlyEndTest, SessionEnding) {
    struct Case {
        const char* name;
        bool mayAsk, modified;
        std::optional<Dialogs::Button> answer; // the question, when asked
        bool ends, closes;
    } cases[] = {
        {"no leave to ask", false, true, std::nullopt, true, false},
        {"nothing unsaved", true, false, std::nullopt, true, true},
        {"cancelled", true, true, Dialogs::Cancel, false, false},
        {"not saved", true, true, Dialogs::No, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->show();
        shown.clear();
        copyAndShow();
        main->vault.DataModified = c.modified;
        if (c.answer)
            platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                           Dialogs::Yes | Dialogs::No | Dialogs::Cancel, *c.answer);
        EXPECT_EQ(ending->sessionEnding(c.mayAsk), c.ends);
        EXPECT_TRUE(platform.dialogs.done());
        EXPECT_EQ(main->isVisible(), !c.closes);
        EXPECT_EQ(platform.clipboard.text(), QString());
        EXPECT_TRUE(workbookGone());
    }
    EXPECT_TRUE(endedAtOnce.empty());
}

// Locked over a dialog waiting in its modal loop (the table editor, say): the end still goes
// through, the dialog is left as cancelled and the main window closes.
TEST_F(OrderlyEndTest, ASignalWhileLockedOverADialogEnds) {
    QDialog dialog(main.get());
    bool mainClosed = false;
    QTimer::singleShot(0, &dialog, [&] {
        main->btnlockClick();
        EXPECT_TRUE(main->locked());
        send(SIGTERM);
        mainClosed = !main->isVisible();
        if (dialog.isVisible()) { // not ended: the test fails, and the loop ends here
            dialog.setResult(QDialog::Accepted);
            dialog.hide();
        }
    });
    dialog.exec();
    EXPECT_TRUE(mainClosed);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(endedAtOnce.empty());
}
