#pragma once

#include "gui/platform/Host.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class AutoPassword;
class ClickLabel;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
struct MainData;

// The defaults dialog: the login name, password, mail address and genre that new entries
// start from, kept as the defaults string (line 1 of the data file).
class DefaultsDialog : public QDialog {
    Q_OBJECT
public:
    DefaultsDialog(Host& host, MainData& vault, QWidget* parent = nullptr);

    Host& host;
    MainData& vault;

    // Shows the first four items of a parsed defaults string (at least four items).
    void setFields(const std::vector<std::string>& items);
    // Fills the choices of the four boxes from the vault's distinct-value lists.
    void FormShow();
    // Stores the defaults string, sets DataModified and saves the options; closes with OK.
    void btnOKClick();
    void btnHelpClick();

    QComboBox *cmbLogin, *cmbPassword, *cmbMail, *cmbGenre;
    QLabel* lblNote;
    ClickLabel *lblAutoPW, *imgAutoPW;
    QTimer* tmrAutoPW;
    QPushButton *btnOK, *btnCancel, *btnHelp;
    AutoPassword* autoPassword;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The bytes each box was filled with and the text it showed, so that an unchanged box
    // keeps its bytes.
    std::array<std::string, 4> original_;
    std::array<QString, 4> shown_;
};
