#pragma once

#include "core/entries/EntryData.h"
#include "gui/platform/Host.h"

#include <QDialog>

#include <functional>
#include <string>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// Asks for the master password at start-up and at the lock. Accepted only with the right
// password; Exit and the close box reject. A wrong password shows a short notice over the
// password box and lets the user try again, as often as they like; from the third wrong
// password in a row on (counted in the run's data, so across logins) each next try waits a
// second (tmrRetry), OK and Enter doing nothing meanwhile.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(Host& host, MainData& data, QWidget* parent = nullptr);

    Host& host;

    // Whether the typed text (CP932 bytes) is the password. By default it is compared with
    // the master password; a sealed data file is opened with it instead.
    std::function<bool(const std::string&)> Accepts;

    // Accepts the dialog when `Accepts` takes the typed text.
    void btnOKClick();
    // Ends the error notice: hides it and empties the password box for the next try.
    void tmrErrorTimer();
    // Ends the wait between tries: OK takes a try again.
    void tmrRetryTimer();

    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QPushButton *btnOK, *btnCancel;
    QFrame* pnlError;
    QLabel* lblError;
    QTimer* tmrError;
    QTimer* tmrRetry;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Enter in the password box presses OK. Returns whether the key was consumed.
    bool txtPasswordKeyPress(QKeyEvent* event);

    // Starts the wait between tries when the wrong tries have reached their number.
    void waitIfTooMany();

    MainData& data_;
};
