/*
 * Copies the current entry's login, password, mail or URL text to the clipboard through the host,
 * and flags only the password copy as secret. A sound plays only when the options dialog exists
 * and its copy-sound box is checked. The URL can also be opened in the browser. The password can
 * be shown in clear until the view timer fires and masks it again.
 */
#include "gui/main/frmMain.h"

#include "gui/options/frmOption.h"
#include "gui/platform/Clipboard.h"
#include "gui/platform/Shell.h"
#include "gui/platform/Sound.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

void TMain::tmrClipboardClearTimer() {
    clipboard.clearOwnCopy();
}

void TMain::copyToClipboard(const QLineEdit* box, bool secret) {
    host.clipboard.setText(box->text(), secret);
    if (Option && Option->chkCopySound->isChecked()) host.sound.play(dataPath(AppDir, "copy.wav"));
}

void TMain::mnuCopyLoginClick() {
    copyToClipboard(txtLogin, false);
}

void TMain::mnuCopyPasswordClick() {
    copyToClipboard(txtPassword, true);
}

void TMain::mnuCopyMailClick() {
    copyToClipboard(txtMail, false);
}

void TMain::mnuCopyURLClick() {
    copyToClipboard(txtWeb, false);
}

void TMain::mnuJumpClick() {
    if (!txtWeb->text().isEmpty()) host.shell.openWebAddress(txtWeb->text());
}

void TMain::mnuViewPWClick() {
    // Showing the password needs the options dialog with viewing allowed; its spin box value is
    // used as the timer interval in milliseconds.
    if (!Option || !Option->chkViewPW->isChecked()) return;
    tmrViewPW->setInterval(Option->updViewPW->value());
    tmrViewPW->start();
    txtPassword->setEchoMode(QLineEdit::Normal);
}

void TMain::tmrViewPWTimer() {
    txtPassword->setEchoMode(QLineEdit::Password);
    tmrViewPW->stop();
}
