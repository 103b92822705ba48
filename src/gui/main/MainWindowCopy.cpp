/*
 * Menu handlers copy an entry's login, password, mail, address or one-time code through the shared
 * copyToClipboard, which plays a sound when the option is on. Others open the address in the
 * shell, or show the password for a set time until tmrViewPW's tick masks it again and stops
 * itself.
 */
#include "gui/main/MainWindow.h"

#include "gui/options/OptionsDialog.h"
#include "gui/platform/Clipboard.h"
#include "gui/platform/Shell.h"
#include "gui/platform/Sound.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

void MainWindow::copyToClipboard(const QLineEdit* box) {
    host.clipboard.setText(box->text(), true);
    if (host.options.copySound) host.sound.play(dataPath(host.AppDir, "copy.wav"));
}

void MainWindow::mnuCopyLoginClick() {
    copyToClipboard(txtLogin);
}

void MainWindow::mnuCopyPasswordClick() {
    copyToClipboard(txtPassword);
}

void MainWindow::mnuCopyMailClick() {
    copyToClipboard(txtMail);
}

void MainWindow::mnuCopyURLClick() {
    copyToClipboard(txtWeb);
}

void MainWindow::mnuCopyOtpClick() {
    showOtp(); // the code of this very second
    // When showOtp leaves the box empty, nothing is copied and no sound plays.
    if (!txtOtp->text().isEmpty()) copyToClipboard(txtOtp);
}

void MainWindow::mnuJumpClick() {
    if (!txtWeb->text().isEmpty()) host.shell.openWebAddress(txtWeb->text());
}

void MainWindow::mnuViewPWClick() {
    if (!host.options.viewPassword) return;
    tmrViewPW->setInterval(host.options.viewPasswordMsec);
    tmrViewPW->start();
    txtPassword->setEchoMode(QLineEdit::Normal);
}

void MainWindow::tmrViewPWTimer() {
    txtPassword->setEchoMode(QLineEdit::Password);
    tmrViewPW->stop();
}
