/*
 * Shows help pages in a single QTextBrowser, which showTopic creates on first use and reuses, and
 * which close hides.
 */
#include "gui/platform/QtHelpViewer.h"

#include "gui/platform/ShownWhileLocked.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>

// browser_ is a QPointer, so a browser destroyed elsewhere leaves it null and this delete does
// nothing.
QtHelpViewer::~QtHelpViewer() {
    delete browser_;
}

void QtHelpViewer::showTopic(const std::filesystem::path& file, int topic) {
    if (!browser_) {
        browser_ = new QTextBrowser;
        browser_->setObjectName(QStringLiteral("HelpViewer"));
        markShownWhileLocked(browser_); // no entry data in it
        browser_->setWindowTitle(QStringLiteral("Vaultrix ヘルプ"));
        browser_->setFont(font_);
        browser_->setOpenExternalLinks(false);
        // Closing the main window ends the program even while help is open.
        browser_->setAttribute(Qt::WA_QuitOnClose, false);
        browser_->resize(640, 560);
    }
    // The topic becomes the page's anchor: topic 12 opens the file at #topic12.
    QUrl url = QUrl::fromLocalFile(QFile::decodeName(file.c_str()));
    url.setFragment(QStringLiteral("topic%1").arg(topic));
    browser_->setSource(url);
    // Showing, raising and activating also brings an already open help window to the front with
    // the new page.
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

void QtHelpViewer::close() {
    if (browser_) browser_->close();
}
