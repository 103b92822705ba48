/*
 * Asks for a password and shows a short notice over the box when it is wrong. Whether a typed
 * password is right is decided by Accepts. The constructor sets it to a plain comparison with the
 * master password, and a caller may put its own test in its place. Enter in the box clicks OK
 * through the event filter. A wrong password shows pnlError until tmrError fires; the timer then
 * hides the notice, empties the box and gives it the focus again.
 */
#include "gui/main/frmLogin.h"

#include "gui/main/FormStyle.h"
#include "gui/platform/AnsiText.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

using FormStyle::make;

namespace {
constexpr int kClientWidth = 335;
constexpr int kClientHeight = 149;
constexpr QRect kPasswordBox(16, 44, 303, 22);
} // namespace

TLogin::TLogin(Host& h, const MainData& data, QWidget* parent)
    : QDialog(parent), host(h), data_(data) {
    FormStyle::setUpDialog(this, "TLogin", QStringLiteral("Vaultrix（ﾛｸﾞｲﾝ画面）"),
                           FormStyle::dialogFont());
    setFixedSize(kClientWidth, kClientHeight);

    Label1 = FormStyle::fieldLabel(this, "ﾊﾟｽﾜｰﾄﾞ", QRect(16, 22, 80, 18));
    Label1->setObjectName(QStringLiteral("Label1"));

    txtPassword = make<QLineEdit>(this, "txtPassword");
    txtPassword->setGeometry(kPasswordBox);
    FormStyle::maskWithAsterisks(txtPassword);
    txtPassword->setValidator(new LineValidator(txtPassword));
    txtPassword->installEventFilter(this);

    btnOK = make<QPushButton>(this, "btnOK", QStringLiteral("&OK"));
    btnOK->setGeometry(150, 108, 80, 25);
    btnOK->setDefault(true);
    btnCancel = make<QPushButton>(this, "btnCancel", QStringLiteral("&Exit"));
    btnCancel->setGeometry(239, 108, 80, 25);

    // Made after the box so that it lies on top of it.
    pnlError = make<QFrame>(this, "pnlError");
    // The notice reaches 4 pixels past the box at the top and at the bottom, so it hides the box
    // completely while it is shown.
    pnlError->setGeometry(kPasswordBox.adjusted(0, -4, 0, 4));
    pnlError->setStyleSheet(
        QStringLiteral("QFrame#pnlError { background-color: white; border: 1px solid grey;"
                       " border-radius: 6px; }"));
    lblError = make<QLabel>(pnlError, "lblError", QStringLiteral("ﾊﾟｽﾜｰﾄﾞが違います！！"));
    lblError->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    lblError->setAlignment(Qt::AlignCenter);
    lblError->setGeometry(pnlError->rect());
    pnlError->hide();

    tmrError = new QTimer(this);
    tmrError->setObjectName(QStringLiteral("tmrError"));
    tmrError->setInterval(750);
    tmrError->setSingleShot(true);

    connect(btnOK, &QPushButton::clicked, this, &TLogin::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tmrError, &QTimer::timeout, this, &TLogin::tmrErrorTimer);

    txtPassword->setFocus();
    Accepts = [this](const std::string& typed) { return typed == data_.MasterPassword; };
}

void TLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show made by the program resets the dialog. A spontaneous show, such as the window
    // system restoring the window, keeps a notice and its timer as they were.
    if (event->spontaneous()) return;
    tmrError->stop();
    pnlError->hide();
    txtPassword->setFocus();
}

void TLogin::btnOKClick() {
    // A password with a character that has no ANSI form cannot be accepted, and it is told as a
    // wrong password.
    const std::optional<std::string> typed = toAnsi(txtPassword->text());
    if (typed && Accepts(*typed)) {
        accept();
        return;
    }
    // Pressed again while the notice shows, it keeps its first time: the notice goes 750 ms
    // after it first appeared.
    pnlError->show();
    if (!tmrError->isActive()) tmrError->start();
}

void TLogin::tmrErrorTimer() {
    tmrError->stop();
    pnlError->hide();
    txtPassword->clear();
    txtPassword->setFocus();
}

bool TLogin::txtPasswordKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    // Enter with any modifier other than the keypad's is left to the box. Only a plain Return or
    // keypad Enter presses OK.
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    btnOK->click();
    return true;
}

bool TLogin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPassword && event->type() == QEvent::KeyPress)
        return txtPasswordKeyPress(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}
