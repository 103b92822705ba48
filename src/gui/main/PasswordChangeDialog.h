#pragma once

#include "core/entries/EntryData.h"
#include "gui/platform/Host.h"

#include <QDialog>

class EnterMovesFocus;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// Sets, changes or removes the master password. The old password is asked for only when one
// is set; an empty new password removes it, unless the vault is sealed or `sealingChosen`
// (the options dialog it was opened from has the encryption box checked).
class PasswordChangeDialog : public QDialog {
    Q_OBJECT
public:
    PasswordChangeDialog(Host& host, MainData& data, QWidget* parent = nullptr,
                         bool sealingChosen = false);

    Host& host;

    // Checks the old password and the two new texts; on success stores the new password and
    // accepts, otherwise says why and stays open.
    void btnOKClick();

    QLineEdit *txtOld, *txtNew1, *txtNew2;
    QPushButton *btnOK, *btnCancel;

protected:
    // Enter never closes the dialog; in a password box it moves on to the next control.
    void keyPressEvent(QKeyEvent* event) override;

private:
    MainData& data_;
    bool sealingChosen_;
    EnterMovesFocus* enter_;
};
