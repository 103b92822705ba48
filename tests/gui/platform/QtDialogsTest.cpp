/*
 * Tests the Qt-backed dialog, help viewer and printer services by driving their real windows.
 * whileModal queues an action on the event loop and then opens the modal dialog. The action runs
 * once the dialog's own loop is spinning, finds the dialog as the active modal widget, inspects it
 * and closes it. The call that opened the dialog then returns its answer for checking. Titles and
 * button captions are expected in Japanese.
 */
#include "gui/platform/QtDialogs.h"
#include "gui/platform/QtHelpViewer.h"
#include "gui/platform/QtPrinters.h"
#include "gui/platform/Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the modal window once the event loop of `show` is running.
template <typename T>
T whileModal(const std::function<void(QWidget*)>& act, const std::function<T()>& show) {
    // Queued rather than called directly: it must run inside the dialog's loop, when a modal
    // widget exists.
    QMetaObject::invokeMethod(
        qApp, [act] { act(QApplication::activeModalWidget()); }, Qt::QueuedConnection);
    // Returns only after the action has closed the dialog.
    return show();
}

QStringList buttonTexts(QWidget* box) {
    QStringList texts;
    // Searches all descendants, not only direct children.
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        texts << b->text();
    return texts;
}

QAbstractButton* buttonCalled(QWidget* box, const QString& text) {
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

} // namespace

TEST(QtDialogs, MessageBoxesCarryTheirTitlesAndCaptions) {
    QtDialogs dialogs;
    QString title;
    QStringList texts;
    const auto answer = whileModal<Dialogs::Button>(
        [&](QWidget* box) {
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            texts = buttonTexts(box);
            // Clicking No makes message() return Dialogs::No.
            buttonCalled(box, QStringLiteral("いいえ(&N)"))->click();
        },
        [&] {
            return dialogs.message(nullptr, Dialogs::Box::Information,
                                   QStringLiteral("保存しますか？"),
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
        });
    EXPECT_EQ(answer, Dialogs::No);
    EXPECT_EQ(title, QStringLiteral("情報"));
    // Sorted, so the order in which buttons are laid out does not matter.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"いいえ(&N)", "はい(&Y)", "キャンセル"}));

    // Escape answers Cancel; a notice is titled with the application title.
    const auto escaped = whileModal<Dialogs::Button>(
        [&](QWidget* box) {
            title = box->windowTitle();
            // Escape ends the box with Cancel, although Cancel is not the only button.
            QTest::keyClick(box, Qt::Key_Escape);
        },
        [&] {
            return dialogs.message(nullptr, Dialogs::Box::Warning, QStringLiteral("x"),
                                   Dialogs::Yes | Dialogs::Cancel);
        });
    EXPECT_EQ(escaped, Dialogs::Cancel);
    EXPECT_EQ(title, QStringLiteral("警告"));
    whileModal<int>(
        [&](QWidget* box) {
            title = box->windowTitle();
            texts = buttonTexts(box);
            QTest::keyClick(box, Qt::Key_Return);
        },
        [&] {
            dialogs.notice(nullptr, QStringLiteral("お知らせ"));
            // notice() gives no answer, so 0 fits it to whileModal<int>.
            return 0;
        });
    EXPECT_EQ(title, QApplication::applicationDisplayName());
    // A notice offers only OK.
    EXPECT_EQ(texts, QStringList{"OK"});
}

TEST(QtDialogs, InputBoxGivesTheTextOrNothing) {
    QtDialogs dialogs;
    const auto typed = whileModal<std::optional<QString>>(
        [&](QWidget* box) {
            auto* input = qobject_cast<QInputDialog*>(box);
            ASSERT_NE(input, nullptr);
            // The last argument is prefilled as the default text.
            EXPECT_EQ(input->textValue(), QStringLiteral("前回"));
            input->setTextValue(QStringLiteral("銀行"));
            EXPECT_TRUE(buttonTexts(box).contains(QStringLiteral("キャンセル")));
            input->accept();
        },
        [&] {
            return dialogs.inputBox(nullptr, QStringLiteral("ﾘｽﾄ内検索"),
                                    QStringLiteral("検索文字列を記入..."), QStringLiteral("前回"));
        });
    // The accepted text comes back wrapped.
    EXPECT_EQ(typed, std::optional<QString>(QStringLiteral("銀行")));
    const auto cancelled = whileModal<std::optional<QString>>(
        [&](QWidget* box) { qobject_cast<QDialog*>(box)->reject(); },
        [&] {
            return dialogs.inputBox(nullptr, QStringLiteral("c"), QStringLiteral("p"), QString());
        });
    // Cancelling gives nullopt, not an empty string.
    EXPECT_EQ(cancelled, std::nullopt);
}

TEST(QtDialogs, QtsOwnDialogsSpeakJapanese) {
    ASSERT_TRUE(installJapaneseTranslations(*qApp));
    // A translated source string differs from the English original.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

TEST(QtHelpViewer, OpensTheDocumentAtItsTopicInOneWindow) {
    TempDir dir;
    writeBytes(dir / "vrix.html", "<html><body><a name=\"topic1\"></a><h1>1</h1>"
                                  "<a name=\"topic6\"></a><h1>6</h1></body></html>");
    QtHelpViewer viewer{QFont()};
    // Topic 6 maps to the anchor topic6 in the document.
    viewer.showTopic(dir / "vrix.html", 6);
    QTextBrowser* window = viewer.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->source().fragment(), QStringLiteral("topic6"));
    viewer.showTopic(dir / "vrix.html", 1);
    // A second call reuses the window instead of opening another.
    EXPECT_EQ(viewer.window(), window); // the same window, at the new topic
    EXPECT_EQ(window->source().fragment(), QStringLiteral("topic1"));
}

// The real print dialog over a real printer: cancelling it says so and changes nothing.
TEST(QtDialogs, PrintDialogCancelledPrintsNothing) {
    QtDialogs dialogs;
    QPrinter printer;
    QString title;
    const bool confirmed = whileModal<bool>(
        [&](QWidget* dialog) {
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            qobject_cast<QDialog*>(dialog)->reject();
        },
        [&] { return dialogs.printDialog(nullptr, printer); });
    EXPECT_FALSE(confirmed);
    // The real dialog has some title; its exact text is left to Qt.
    EXPECT_FALSE(title.isEmpty());
}

// The installed printers as Qt sees them, and always the PDF printer.
TEST(QtPrinters, ListsThePdfPrinterWhateverIsInstalled) {
    QtPrinters printers;
    const std::vector<Printers::Printer> list = printers.enumPrinters();
    ASSERT_FALSE(list.empty());
    // The PDF printer is always listed last and has no attributes.
    EXPECT_EQ(list.back().name, Printers::PdfPrinter);
    EXPECT_EQ(list.back().attributes, 0u);
    // One entry for each installed printer, plus the PDF printer.
    EXPECT_EQ(static_cast<int>(list.size()), QPrinterInfo::availablePrinterNames().size() + 1);
    EXPECT_TRUE(printers.capabilities(Printers::PdfPrinter).papers.empty());
    // The PDF printer lists no paper sizes, and no ports are reported.
    EXPECT_TRUE(printers.enumPorts().empty());
}
