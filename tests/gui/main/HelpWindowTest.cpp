// The real help window beside the real modal dialogs: it takes input while a dialog is open,
// and it never keeps the program running once the main window has closed.

#include "gui/main/Help.h"
#include "gui/main/MainWindow.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/QtDialogs.h"
#include "gui/platform/QtHelpViewer.h"
#include "gui/vault/VaultStart.h"

#include "FakePlatform.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A help document long enough to scroll, with the topics of every window.
std::string longHelpDocument() {
    std::string html = "<html><body>";
    for (int topic : {1, 2, 6, 29}) {
        html += "<a name=\"topic" + std::to_string(topic) + "\"></a><h1>" + std::to_string(topic) +
                "</h1>";
        for (int line = 0; line < 200; ++line)
            html += "<p>line</p>";
    }
    return html + "</body></html>";
}

class HelpWindowTest : public testing::Test {
protected:
    HelpWindowTest() {
        writeBytes(dir / "vrix.html", longHelpDocument());
        const MainData empty;
        writeDataFile(dataPath(dir.path(), "data.vx"), empty);
        vault = openVault(host);
        loadOptions(host, nullptr);
        main = std::make_unique<MainWindow>(host, *vault);
        main->show();
        QApplication::setActiveWindow(main.get());
    }
    ~HelpWindowTest() override {
        main.reset();
        vault.reset();
    }

    // Whether the help window takes a key sent to it the way the window system sends it (a
    // window blocked by a modal dialog drops it): End scrolls the document to its end.
    bool helpTakesKeys() {
        QTextBrowser* browser = help.window();
        if (!browser || !browser->isVisible()) return false;
        QScrollBar* bar = browser->verticalScrollBar();
        bar->setValue(0);
        QTest::keyClick(browser->windowHandle(), Qt::Key_End);
        return bar->maximum() > 0 && bar->value() == bar->maximum();
    }

    TempDir dir;
    FakePlatform fakes{dir.path()};
    QtDialogs dialogs;
    QtHelpViewer help{QFont()};
    Host host{dialogs,       fakes.clipboard, help,         fakes.sound,
              fakes.shell,   fakes.clock,     fakes.memory, fakes.spreadsheet,
              fakes.options, fakes.printers,  dir.path(),   dir.path()};
    std::unique_ptr<Vault> vault;
    std::unique_ptr<MainWindow> main;
};

} // namespace

TEST_F(HelpWindowTest, TakesInputWhileEachDialogIsOpen) {
    struct Case {
        QAction* open;
        int topic;
    } cases[] = {{main->mnuAdd, 2}, {main->mnuDefaultIN, 29}, {main->mnuOption, 6}};
    for (const Case& c : cases) {
        bool modal = false, helpOpened = false, tookKeys = false, oldHelpTookKeys = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            modal = true;
            // A help window opened before the dialog stays usable too.
            oldHelpTookKeys = help.window() ? helpTakesKeys() : true;
            dialog->findChild<QPushButton*>(QStringLiteral("btnHelp"))->click();
            helpOpened = help.window() && help.window()->source().fragment() ==
                                              QStringLiteral("topic%1").arg(c.topic);
            tookKeys = helpTakesKeys();
            dialog->reject();
        });
        c.open->trigger();
        EXPECT_TRUE(modal) << c.topic;
        EXPECT_TRUE(helpOpened) << c.topic;
        EXPECT_TRUE(tookKeys) << c.topic;
        EXPECT_TRUE(oldHelpTookKeys) << c.topic;
    }
}

TEST_F(HelpWindowTest, ClosingTheMainWindowEndsTheProgramAndClosesHelp) {
    showHelp(host, main.get(), HelpTopic::MainWindow);
    ASSERT_TRUE(help.window() && help.window()->isVisible());
    QTimer::singleShot(0, main.get(), &QWidget::close);
    // Should the help window keep the program alive, this ends the loop instead (and fails).
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(help.window()->isVisible());
}
