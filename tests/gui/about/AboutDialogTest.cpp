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

class AboutTest : public ProgramTest {
protected:
    AboutTest() { startWith({"a,,,,,,,"}); }

    // Opens the box by `open` and works it with `drive`; the box's result.
    int withAbout(const std::function<void(TAbout&)>& drive,
                  const std::function<void()>& open = {}) {
        int result = -1;
        platform.dialogs.expectModal([&](QDialog& d) {
            auto& about = dynamic_cast<TAbout&>(d);
            about.show();
            QApplication::setActiveWindow(&about);
            drive(about);
            result = about.result();
            about.hide();
            return result;
        });
        if (open)
            open();
        else
            main->mnuHelp->trigger();
        EXPECT_TRUE(platform.dialogs.done());
        return result;
    }
};

void mouse(QWidget* widget, QEvent::Type type) {
    const QPointF at(2, 2);
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A key pressed where a user's key goes (the focus, or the active window when nothing in it
// takes the focus) closes the box: hidden, and finished once.
void expectClosedByKey(TAbout& about, Qt::Key key) {
    QSignalSpy finished(&about, &QDialog::finished);
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    ASSERT_EQ(target ? target->window() : nullptr, &about);
    QTest::keyClick(target, key);
    EXPECT_FALSE(about.isVisible()) << key;
    EXPECT_EQ(finished.count(), 1) << key;
}

QString colourOf(const QLabel* link) {
    return link->styleSheet().section(QLatin1Char(';'), 0, 0);
}

} // namespace

TEST(SplitDigitOfTMain, GroupsTheDigits) {
    EXPECT_EQ(TMain::SplitDigit(QStringLiteral("123456789")), QStringLiteral("123,456,789"));
    EXPECT_EQ(TMain::SplitDigit(QStringLiteral("999")), QStringLiteral("999"));
}

TEST_F(AboutTest, ShowsTheFreeMemoryBeyondFourGigabytes) {
    platform.memory.bytes = 5'000'000'000ull;
    withAbout([&](TAbout& a) {
        EXPECT_TRUE(a.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(a.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(a.lbltitle->text(), QStringLiteral("Vaultrix"));
        EXPECT_TRUE(a.lblMemory->text().isEmpty()); // until the first tick
        EXPECT_TRUE(a.tmrMemory->isActive());
        EXPECT_EQ(a.tmrMemory->interval(), 500);
        a.tmrMemoryTimer();
        EXPECT_EQ(a.lblMemory->text(), QStringLiteral("5,000,000,000 Byte Free"));
        platform.memory.bytes = 512;
        a.tmrMemoryTimer();
        EXPECT_EQ(a.lblMemory->text(), QStringLiteral("512 Byte Free"));
        expectClosedByKey(a, Qt::Key_Escape);
    });
}

TEST_F(AboutTest, LinksTurnRedUnderTheMouse) {
    withAbout([&](TAbout& a) {
        mouse(a.lblURL3, QEvent::MouseMove);
        EXPECT_EQ(colourOf(a.lblURL3), QStringLiteral("color: red"));
        for (QLabel* other : {a.lblURL5, a.lblURL6, a.lblURL7})
            EXPECT_EQ(colourOf(other), QStringLiteral("color: blue"));
        mouse(a.Label3, QEvent::MouseMove); // off the links: all blue again
        EXPECT_EQ(colourOf(a.lblURL3), QStringLiteral("color: blue"));
        mouse(a.lblURL7, QEvent::MouseMove);
        EXPECT_EQ(colourOf(a.lblURL7), QStringLiteral("color: red"));
        expectClosedByKey(a, Qt::Key_Return);
    });
}

TEST_F(AboutTest, ReleasesCloseExceptOverLinksAndTheMemory) {
    writeBytes(dir / "vrix.html", "<html></html>");
    for (const char* name :
         {"Shape1", "Image2", "lbltitle", "Label1", "Label2", "Label3", "Label8", "Label12"}) {
        const int result = withAbout([&](TAbout& a) {
            mouse(a.findChild<QWidget*>(QLatin1String(name)), QEvent::MouseButtonRelease);
        });
        EXPECT_EQ(result, QDialog::Accepted) << name;
    }
    withAbout([&](TAbout& a) {
        for (QLabel* stays : {a.lblURL3, a.lblURL5, a.lblURL6, a.lblURL7, a.lblMemory})
            mouse(stays, QEvent::MouseButtonRelease);
        EXPECT_TRUE(a.isVisible());
        EXPECT_NE(a.result(), QDialog::Accepted);
        expectClosedByKey(a, Qt::Key_Enter);
    });
    // The icon project's page in the browser; the help document for the rest.
    EXPECT_EQ(platform.shell.opened, QStringList{TAbout::IconProjectAddress});
    ASSERT_EQ(platform.help.shown.size(), 2u);
    EXPECT_EQ(platform.help.shown[0].topic, 1);
}

// Opened either way, the box closes on a click on its text, as a user's click goes: pressed
// and released over it.
TEST_F(AboutTest, OpensFromTheMenuAndTheF5Button) {
    for (const std::function<void()>& open : std::initializer_list<std::function<void()>>{
             [&] { main->mnuHelp->trigger(); }, [&] { main->btnF5->click(); }}) {
        bool opened = false;
        const int result = withAbout(
            [&](TAbout& a) {
                opened = true;
                QSignalSpy finished(&a, &QDialog::finished);
                QTest::mouseClick(a.Label3, Qt::LeftButton);
                EXPECT_FALSE(a.isVisible());
                EXPECT_EQ(finished.count(), 1);
            },
            open);
        EXPECT_TRUE(opened);
        EXPECT_EQ(result, QDialog::Accepted);
    }
}
