#include "gui/main/MainWindow.h"

#include "core/entries/EntryRows.h"
#include "core/settings/Options.h"
#include "core/settings/WindowSettings.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Clipboard.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/HelpViewer.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>

void MainWindow::FormCreate() {
    genreChoices_.offer(allGenres());
    cmbGenre->addItem(toQString(allGenres()), QByteArray::fromStdString(allGenres()));
    lsvData->setFocus();

    // The window's place and the stay-on-top choice; the window stays centred when the file
    // holds no place.
    try {
        const WindowSettings settings =
            readWindowSettingsFile(dataPath(host.AppDir, "setting.ini"));
        mnuWindows->setChecked(settings.stayOnTop);
        move(settings.left.value_or(x()), settings.top.value_or(y()));
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
    }
    // A place on no screen (one unplugged since) would leave the window out of reach.
    if (!QGuiApplication::screenAt(geometry().center())) centreOnScreen();
    applyStayOnTop();
    LoadData({});
}

void MainWindow::mnuWindowsClick() {
    applyStayOnTop(); // the menu item has flipped its check mark already
}

void MainWindow::centreOnScreen() {
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void MainWindow::applyStayOnTop() {
    const bool onTop = mnuWindows->isChecked();
    if (onTop == bool(windowFlags() & Qt::WindowStaysOnTopHint)) return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown) show(); // changing the flags hides a window
}

void MainWindow::closeEvent(QCloseEvent* event) {
    FormClose(event);
}

void MainWindow::FormClose(QCloseEvent* event) {
    // Ending works under the lock too; what it asks then is covered until the user unlocks.
    LockGuard::Passage ending(lockGuard);
    bool close = true;
    if (vault.DataModified) {
        const Dialogs::Button answer = host.dialogs.message(
            this, Dialogs::Box::Information,
            QStringLiteral("データに変更がありました。セーブして終了しますか？「いいえ」を押すと、"
                           "セーブせずに終了しますので気を付けて下さい。"),
            Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
        if (answer == Dialogs::Cancel) {
            close = false;
        } else if (answer == Dialogs::Yes && !vault.save(host.dialogs, this)) {
            event->ignore();
            return;
        }
    }
    if (host.options.clearClipboardAtEnd) host.clipboard.setText(QString());
    // A clearing still pending cannot wait for its time once the program ends.
    else if (close)
        clipboard.clearOwnCopy();
    try {
        writeWindowSettingsFile(dataPath(host.AppDir, "setting.ini"),
                                {mnuWindows->isChecked(), y(), x()});
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
    }
    if (close) {
        vault.rememberSealing();
        host.help.close();
        event->accept();
    } else
        event->ignore();
}
