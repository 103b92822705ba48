#pragma once

#include "core/settings/Options.h"
#include "gui/platform/Host.h"
#include "ui_OptionsDialog.h"

#include <QDialog>
#include <QString>

#include <array>

struct MainData;

// The options dialog (OptionsDialog.ui): shows the host's options, with the encryption box
// showing whether the vault is sealed. OK writes the options shown to data/option.dat and, once
// written, makes them the host's; Cancel, Esc and the close box change nothing.
class OptionsDialog : public QDialog, public Ui::OptionsDialog {
    Q_OBJECT
public:
    OptionsDialog(Host& host, MainData& vault, QWidget* parent = nullptr);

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
