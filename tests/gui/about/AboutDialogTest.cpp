/*
 * Tests the about box opened from a running main window. It covers the frameless stay-on-top look,
 * the free-memory label that each timer tick fills with comma-grouped digits, link labels that
 * turn red under the mouse, and which releases and keys close it. withAbout registers a modal
 * handler with the test platform's dialogs before the opening action runs. The handler shows the
 * box, makes it active, runs the test's steps, hides it and returns its result. Afterwards the
 * fixture checks that the expected modal was used.
 */
#include "gui/about/AboutDialog.h"

#include "gui/main/MainWindow.h"

#include "ProgramTest.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test starts the program with a single entry line whose eight fields are "a" and seven empty
// ones.
class AboutDialogTest : public ProgramTest {
protected:
    AboutDialogTest() { startWith({"a,,,,,,,"}); }

    // Opens the box by `open` and works it with `drive`; the box's result.
    int withAbout(const std::function<void(AboutDialog&)>& drive,
                  const std::function<void()>& open = {}) {
        // The result stays -1 when the handler never runs, so a box that failed to open cannot
        // pass for Accepted or Rejected.
        int result = -1;
        // The handler has to be registered first, because the box runs modally inside the opening
        // call below, and the handler's return value becomes the modal result.
        platform.dialogs.expectModal([&](QDialog& d) {
            auto& about = dynamic_cast<AboutDialog&>(d);
            about.show();
            // Making the box active lets expectClosedByKey fall back to the active window when no
            // widget in the box holds the focus.
            QApplication::setActiveWindow(&about);
            drive(about);
            // The result is read before hide() so that the value returned to the modal call is the
            // one the test's steps produced.
            result = about.result();
            about.hide();
            return result;
        });
        // With no opener given, the help menu item opens the box.
        if (open)
            open();
        else
            main->mnuHelp->trigger();
        // done() checks that the one expected modal was actually shown and consumed.
        EXPECT_TRUE(platform.dialogs.done());
        return result;
    }
};

// Sends a synthetic left-button mouse event at local point (2, 2). A move carries no held buttons,
// and any other event type carries the left button.
void mouse(QWidget* widget, QEvent::Type type) {
    const QPointF at(2, 2);
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A key pressed where a user's key goes (the focus, or the active window when nothing in it
// takes the focus) closes the box: hidden, and finished once.
void expectClosedByKey(AboutDialog& about, Qt::Key key) {
    // The spy counts finished so that exactly one close is required; a box finished twice by a
    // single key would be caught.
    QSignalSpy finished(&about, &QDialog::finished);
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    // The key must reach the about box itself, not the main window behind it, or the close would
    // prove nothing.
    ASSERT_EQ(target ? target->window() : nullptr, &about);
    QTest::keyClick(target, key);
    EXPECT_FALSE(about.isVisible()) << key;
    EXPECT_EQ(finished.count(), 1) << key;
}

// The colour is the first ';'-separated declaration of the label's style sheet, so "color: red;
// text-decoration: underline" gives "color: red".
QString colourOf(const QLabel* link) {
    return link->styleSheet().section(QLatin1Char(';'), 0, 0);
}

} // namespace

// SplitDigit inserts a comma every three digits from the right; a three-digit number gets no
// leading comma.
TEST(SplitDigitOfMainWindow, GroupsTheDigits) {
    EXPECT_EQ(MainWindow::SplitDigit(QStringLiteral("123456789")), QStringLiteral("123,456,789"));
    EXPECT_EQ(MainWindow::SplitDigit(QStringLiteral("999")), QStringLiteral("999"));
}

TEST_F(AboutDialogTest, ShowsTheFreeMemoryBeyondFourGigabytes) {
    // 5,000,000,000 is above 4,294,967,296, so a count squeezed into 32 bits would show a
    // different number.
    platform.memory.bytes = 5'000'000'000ull;
    withAbout([&](AboutDialog& a) {
        EXPECT_TRUE(a.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(a.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(a.lblTitle->text(), QStringLiteral("Vaultrix"));
        // The label is filled only by a tick, and the test calls the tick slot directly instead of
        // waiting the 500 ms interval.
        EXPECT_TRUE(a.lblMemory->text().isEmpty()); // until the first tick
        EXPECT_TRUE(a.tmrMemory->isActive());
        EXPECT_EQ(a.tmrMemory->interval(), 500);
        a.tmrMemoryTimer();
        EXPECT_EQ(a.lblMemory->text(), QStringLiteral("5,000,000,000 Byte Free"));
        // Lowering the free memory shows that every tick rewrites the label rather than keeping
        // the first value.
        platform.memory.bytes = 512;
        a.tmrMemoryTimer();
        EXPECT_EQ(a.lblMemory->text(), QStringLiteral("512 Byte Free"));
        expectClosedByKey(a, Qt::Key_Escape);
    });
}

TEST_F(AboutDialogTest, LinksTurnRedUnderTheMouse) {
    withAbout([&](AboutDialog& a) {
        // Moving over one link turns only that link red and leaves the other three blue.
        mouse(a.lblHelpLink, QEvent::MouseMove);
        EXPECT_EQ(colourOf(a.lblHelpLink), QStringLiteral("color: red"));
        for (QLabel* other : {a.lblIconsLink, a.lblDeveloperLink, a.lblContactLink})
            EXPECT_EQ(colourOf(other), QStringLiteral("color: blue"));
        // A move over a label that is not a link resets every link to blue.
        mouse(a.lblThanks, QEvent::MouseMove); // off the links: all blue again
        EXPECT_EQ(colourOf(a.lblHelpLink), QStringLiteral("color: blue"));
        mouse(a.lblContactLink, QEvent::MouseMove);
        EXPECT_EQ(colourOf(a.lblContactLink), QStringLiteral("color: red"));
        expectClosedByKey(a, Qt::Key_Return);
    });
}

TEST_F(AboutDialogTest, ReleasesCloseExceptOverLinksAndTheMemory) {
    // A help document has to exist so that the help links have something to show.
    writeBytes(dir / "vrix.html", "<html></html>");
    // A button release over any of these widgets closes the box with Accepted; each widget is
    // tried in a fresh box.
    for (const char* name : {"frame", "imgIcon", "lblTitle", "lblCopyright", "lblMemoryCaption",
                             "lblThanks", "lblHelpDesigner", "lblMaterials"}) {
        const int result = withAbout([&](AboutDialog& a) {
            mouse(a.findChild<QWidget*>(QLatin1String(name)), QEvent::MouseButtonRelease);
        });
        EXPECT_EQ(result, QDialog::Accepted) << name;
    }
    // Releases over the four links and over the memory figure act on their own and leave the box
    // open.
    withAbout([&](AboutDialog& a) {
        for (QLabel* stays :
             {a.lblHelpLink, a.lblIconsLink, a.lblDeveloperLink, a.lblContactLink, a.lblMemory})
            mouse(stays, QEvent::MouseButtonRelease);
        EXPECT_TRUE(a.isVisible());
        EXPECT_NE(a.result(), QDialog::Accepted);
        expectClosedByKey(a, Qt::Key_Enter);
    });
    // The icon project's page in the browser; the help document for the rest.
    EXPECT_EQ(platform.shell.opened, QStringList{AboutDialog::IconProjectAddress});
    // Exactly two help displays are recorded, and the first one asks for topic 1.
    ASSERT_EQ(platform.help.shown.size(), 2u);
    EXPECT_EQ(platform.help.shown[0].topic, 1);
}

// Opened either way, the box closes on a click on its text, as a user's click goes: pressed
// and released over it.
TEST_F(AboutDialogTest, OpensFromTheMenuAndTheF5Button) {
    // The same click test runs once per way of opening: the help menu item, then the F5 button.
    for (const std::function<void()>& open : std::initializer_list<std::function<void()>>{
             [&] { main->mnuHelp->trigger(); }, [&] { main->btnF5->click(); }}) {
        // The flag proves that the handler ran, and so that each opener really opened the box.
        bool opened = false;
        const int result = withAbout(
            [&](AboutDialog& a) {
                opened = true;
                QSignalSpy finished(&a, &QDialog::finished);
                // QTest::mouseClick sends both a press and a release, the way a real click
                // arrives.
                QTest::mouseClick(a.lblThanks, Qt::LeftButton);
                EXPECT_FALSE(a.isVisible());
                EXPECT_EQ(finished.count(), 1);
            },
            open);
        EXPECT_TRUE(opened);
        EXPECT_EQ(result, QDialog::Accepted);
    }
}
