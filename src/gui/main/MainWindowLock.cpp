#include "gui/main/MainWindow.h"

#include "gui/main/LoginDialog.h"
#include "gui/main/MainWindowLayout.h"
#include "gui/main/WindowCovers.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ShownWhileLocked.h"
#include "gui/widgets/IconList.h"

#include <QApplication>
#include <QFrame>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

bool MainWindow::locked() const {
    return lockGuard.locked();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    restartIdleLock();
}

void MainWindow::restartIdleLock() {
    const int minutes = host.options.idleLockMinutes;
    if (minutes > 0 && !locked())
        tmrIdleLock->start(minutes * 60 * 1000);
    else
        tmrIdleLock->stop();
}

void MainWindow::tmrIdleLockTimer() {
    // The windows in front (the table editor, an entry being changed, a message box) are
    // covered with the main window, as they stand, and given back so at unlocking.
    if (!locked()) btnlockClick();
}

void MainWindow::btnlockClick() {
    if (!locked()) {
        btnlock->setIcon(IconList::icon(IconList::Locked));
        btnlock->setText(QStringLiteral("ﾛｯｸ"));
        pnlHide->setGeometry(0, kTopBarHeight, kClientWidth, kBottomBarTop - kTopBarHeight);
        pnlHide->show();
        pnlHide->raise();
        // No key may reach what the cover hides: Tab could otherwise take the focus back
        // into the list and the arrow keys move (and with the copy option, copy) unseen.
        setCoveredEnabled(false);
        pnlHide->setFocus();
        tmrIdleLock->stop();
        guarded_ = host.options.idleLockMinutes > 0 && !vault.MasterPassword.empty();
        lockGuard.setLocked(true);
        enableCommands();
        covers_ = std::make_unique<WindowCovers>(this, [this] {
            if (locked()) btnlockClick();
        });
    } else {
        if (guarded_) {
            // In front of every window, also of one that waits in its own modal loop.
            QWidget* front = QApplication::activeModalWidget();
            LoginDialog login(host, vault, front ? front : this);
            markShownWhileLocked(&login);
            LockGuard::Passage unlocking(lockGuard);
            if (host.dialogs.showModal(login) != QDialog::Accepted) return;
            guarded_ = false;
        }
        btnlock->setIcon(IconList::icon(IconList::Unlocked));
        btnlock->setText(QStringLiteral("ｱﾝﾛｯｸ"));
        pnlHide->hide();
        setCoveredEnabled(true);
        lsvData->setFocus();
        lockGuard.setLocked(false);
        enableCommands();
        covers_.reset();
        restartIdleLock();
    }
}

void MainWindow::setCoveredEnabled(bool enabled) {
    for (QWidget* part : centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (part != pnlHide && part->geometry().intersects(pnlHide->geometry()))
            part->setEnabled(enabled);
}
