#pragma once

#include "core/entries/EntryData.h"
#include "gui/platform/Host.h"

#include <QDialog>

class EnterMovesFocus;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// Sets, changes or removes the master password. The old password is asked for only when one
// is set; an empty new password removes it.
class TPasswordChange : public QDialog {
    Q_OBJECT
public:
    TPasswordChange(Host& host, MainData& data, QWidget* parent = nullptr);

    Host& host;

    // Checks the old password and the two new texts; on success stores the new password and
    // accepts, otherwise says why and stays open.
    void Button1Click();

    QLineEdit *txtOld, *txtNew1, *txtNew2;
    QPushButton *Button1, *btnCancel;

protected:
    // Enter never closes the dialog; in a password box it moves on to the next control.
    void keyPressEvent(QKeyEvent* event) override;

private:
    MainData& data_;
    EnterMovesFocus* enter_;
};
