/*
 * Builds the fixed-size login box and checks the typed password through Accepts, which the
 * constructor sets to compare with the master password. A wrong try raises the run-wide
 * WrongPasswords count and shows an error panel over the box for 750 ms (tmrError). Once the count
 * reaches kFreeTries, tmrRetry keeps OK disabled for a second. Enter in the box is routed by the
 * event filter to OK, so both paths meet the same wait. A right password resets the count and
 * accepts.
 */
#include "gui/main/LoginDialog.h"

#include "core/sealing/SamePassword.h"
#include "gui/platform/AnsiText.h"
#include "gui/widgets/FormStyle.h"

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
// The error panel is placed from this same rectangle, 4 pixels taller above and below (16, 40,
// 303, 30), so it covers the box exactly.
constexpr QRect kPasswordBox(16, 44, 303, 22);
// Wrong tries in a row that go without a wait; each one after them waits a second.
constexpr int kFreeTries = 3;
constexpr int kRetryWait = 1000;
} // namespace

LoginDialog::LoginDialog(Host& h, MainData& data, QWidget* parent)
    : QDialog(parent), host(h), data_(data) {
    FormStyle::setUpDialog(this, "LoginDialog", QStringLiteral("Vaultrix（ﾛｸﾞｲﾝ画面）"),
                           FormStyle::dialogFont());
    setFixedSize(kClientWidth, kClientHeight);

    lblPassword = FormStyle::fieldLabel(this, "ﾊﾟｽﾜｰﾄﾞ", QRect(16, 22, 80, 18));
    lblPassword->setObjectName(QStringLiteral("lblPassword"));

    txtPassword = make<QLineEdit>(this, "txtPassword");
    txtPassword->setGeometry(kPasswordBox);
    FormStyle::maskWithAsterisks(txtPassword);
    txtPassword->setValidator(new LineValidator(txtPassword));
    // Lets eventFilter see Enter before the line edit itself handles it.
    txtPassword->installEventFilter(this);

    btnOK = make<QPushButton>(this, "btnOK", QStringLiteral("&OK"));
    btnOK->setGeometry(150, 108, 80, 25);
    btnOK->setDefault(true);
    btnCancel = make<QPushButton>(this, "btnCancel", QStringLiteral("&Exit"));
    btnCancel->setGeometry(239, 108, 80, 25);

    // Made after the box so that it lies on top of it.
    pnlError = make<QFrame>(this, "pnlError");
    pnlError->setGeometry(kPasswordBox.adjusted(0, -4, 0, 4));
    pnlError->setStyleSheet(
        QStringLiteral("QFrame#pnlError { background-color: white; border: 1px solid grey;"
                       " border-radius: 6px; }"));
    lblError = make<QLabel>(pnlError, "lblError", QStringLiteral("ﾊﾟｽﾜｰﾄﾞが違います！！"));
    lblError->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    lblError->setAlignment(Qt::AlignCenter);
    // rect() is in the panel's own coordinates, starting at 0,0, so the label fills the whole
    // panel.
    lblError->setGeometry(pnlError->rect());
    pnlError->hide();

    tmrError = new QTimer(this);
    tmrError->setObjectName(QStringLiteral("tmrError"));
    tmrError->setInterval(750);
    tmrError->setSingleShot(true);

    tmrRetry = new QTimer(this);
    tmrRetry->setObjectName(QStringLiteral("tmrRetry"));
    tmrRetry->setInterval(kRetryWait);
    tmrRetry->setSingleShot(true);

    connect(btnOK, &QPushButton::clicked, this, &LoginDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tmrError, &QTimer::timeout, this, &LoginDialog::tmrErrorTimer);
    connect(tmrRetry, &QTimer::timeout, this, &LoginDialog::tmrRetryTimer);

    txtPassword->setFocus();
    Accepts = [this](const std::string& typed) {
        return samePassword(typed, data_.MasterPassword);
    };
    // A login left with Exit and opened again waits as the last try would have.
    waitIfTooMany();
}

void LoginDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore from minimized. Only a
    // show by the program resets the notice and the focus, so a restore does not cut a notice
    // short.
    if (event->spontaneous()) return;
    tmrError->stop();
    pnlError->hide();
    txtPassword->setFocus();
}

void LoginDialog::btnOKClick() {
    if (tmrRetry->isActive()) return; // Enter during the wait
    // When toAnsi gives no value, the text is not tried at all and counts as a wrong password.
    const std::optional<std::string> typed = toAnsi(txtPassword->text());
    if (typed && Accepts(*typed)) {
        // A right password clears the count, so the next lock starts with free tries again.
        data_.WrongPasswords = 0;
        accept();
        return;
    }
    // Counted before waitIfTooMany, so the third wrong try itself starts the first wait. Tries 1
    // and 2 pass freely; after try 3, OK stays disabled for a second.
    ++data_.WrongPasswords;
    waitIfTooMany();
    // Pressed again while the notice shows, it keeps its first time: the notice goes 750 ms
    // after it first appeared.
    pnlError->show();
    if (!tmrError->isActive()) tmrError->start();
}

void LoginDialog::waitIfTooMany() {
    // Below kFreeTries nothing happens. For example, with two wrong tries counted, a new login box
    // opens with OK enabled.
    if (data_.WrongPasswords < kFreeTries) return;
    btnOK->setEnabled(false);
    tmrRetry->start();
}

void LoginDialog::tmrRetryTimer() {
    tmrRetry->stop();
    btnOK->setEnabled(true);
}

void LoginDialog::tmrErrorTimer() {
    tmrError->stop();
    pnlError->hide();
    // The box is emptied only when the notice ends, so the wrong text lies hidden under the panel
    // until then.
    txtPassword->clear();
    txtPassword->setFocus();
}

bool LoginDialog::txtPasswordKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    // Any modifier other than the keypad one (Shift, Ctrl, Alt) leaves the key to the line edit.
    // Keypad Enter carries KeypadModifier and still counts.
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    // click() rather than btnOKClick: while OK is disabled during the wait, a click does nothing,
    // so Enter is swallowed without a try.
    btnOK->click();
    return true;
}

bool LoginDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPassword && event->type() == QEvent::KeyPress)
        return txtPasswordKeyPress(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}
