#pragma once

#include "core/settings/Options.h"
#include "gui/platform/Host.h"

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct MainData;

// The options dialog: shows the host's options, with the encryption box showing whether the
// vault is sealed. OK writes the options shown to data/option.dat and, once written, makes
// them the host's; Cancel, Esc and the close box change nothing.
class TOption : public QDialog {
    Q_OBJECT
public:
    TOption(Host& host, MainData& vault, QWidget* parent = nullptr);

    Host& host;

    // The options as the controls show them now.
    Options options() const;

    void btnOKClick();
    void btnCancelClick();
    // The factory values, except what Options::withFactoryValues keeps.
    void btnDefaultClick();
    void btnChangePWClick();
    void btnHelpClick();
    // Turning encryption on needs a master password: without one it says so and stays off.
    void chkEncryptClick();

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

private:
    void showOptions(const Options& options);

    MainData& vault_;
};

// The captions of the table editor's columns after the title, as the options list them.
std::array<QString, 7> listColumnCaptions();

// Reads data/option.dat into the host's options; a file that cannot be read is said over
// `parent` and leaves them as they are (the file is not touched).
void loadOptions(Host& host, QWidget* parent);
// Writes `options` to data/option.dat; false, said over `parent`, when it cannot.
bool saveOptions(Host& host, const Options& options, QWidget* parent);
