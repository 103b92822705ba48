#include "gui/main/MainWindow.h"

#include "gui/options/OptionsDialog.h"
#include "gui/platform/Clipboard.h"
#include "gui/platform/Shell.h"
#include "gui/platform/Sound.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

void TMain::copyToClipboard(const QLineEdit* box) {
    host.clipboard.setText(box->text(), true);
    if (host.options.copySound) host.sound.play(dataPath(host.AppDir, "copy.wav"));
}

void TMain::mnuCopyLoginClick() {
    copyToClipboard(txtLogin);
}

void TMain::mnuCopyPasswordClick() {
    copyToClipboard(txtPassword);
}

void TMain::mnuCopyMailClick() {
    copyToClipboard(txtMail);
}

void TMain::mnuCopyURLClick() {
    copyToClipboard(txtWeb);
}

void TMain::mnuJumpClick() {
    if (!txtWeb->text().isEmpty()) host.shell.openWebAddress(txtWeb->text());
}

void TMain::mnuViewPWClick() {
    if (!host.options.viewPassword) return;
    tmrViewPW->setInterval(host.options.viewPasswordMsec);
    tmrViewPW->start();
    txtPassword->setEchoMode(QLineEdit::Normal);
}

void TMain::tmrViewPWTimer() {
    txtPassword->setEchoMode(QLineEdit::Password);
    tmrViewPW->stop();
}
