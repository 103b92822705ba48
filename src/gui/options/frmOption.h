#pragma once

#include "gui/platform/Host.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TIniSaveProps;

// The options dialog. Made once after the main window and kept for the whole run: its
// controls are the live option store that the rest of the program reads by name, and it is
// only shown and hidden. The options are kept in data/option.dat.
class TOption : public QDialog {
    Q_OBJECT
public:
    explicit TOption(Host& host, QWidget* parent = nullptr);
    ~TOption() override;

    Host& host;

    void btnOKClick();
    void btnCancelClick();
    // Cancel, Esc and the close box: the options go back to what was stored, and the
    // encryption box to whether the vault is sealed.
    void reject() override;
    void btnDefaultClick();
    void btnChangePWClick();
    void btnHelpClick();
    // Turning encryption on needs a master password: without one it says so and stays off.
    void chkEncryptClick();

    // Saves the options (also used by the defaults dialog); shows the error and returns false
    // when the file cannot be written.
    bool saveOptions();

    QGroupBox *grpSecurity, *grpGeneral, *grpAutoPW, *grpList;
    QCheckBox *chkViewPW, *chkViewPWEdit;
    QSpinBox* updViewPW;
    QLineEdit* txtViewPW;
    QPushButton* btnChangePW;
    // Options of this program's own, all off by default: the encrypted data file, clearing the
    // clipboard some seconds after a copy, locking the main window after minutes without input.
    QCheckBox* chkEncrypt;
    QSpinBox *updClipboardClear, *updIdleLock;
    QLineEdit *txtClipboardClear, *txtIdleLock;
    QCheckBox *chkCopyPW, *chkCopySound, *chkClipboardFree;
    QCheckBox *chkAutoPW, *chkLC, *chkUC, *chkNumber, *chkMark;
    QSpinBox* updPWDigit;
    QLineEdit* txtPWDigit;
    QLineEdit* txtUseMark;
    QCheckBox *chkList1, *chkList2, *chkList3, *chkList4, *chkList5, *chkList6, *chkList7;
    QPushButton *btnOK, *btnDefault, *btnCancel, *btnHelp;
    TIniSaveProps* isp;

private:
    void FormCreate();
    void showVaultSealing();
};

// The one options dialog of the running program.
extern TOption* Option;
