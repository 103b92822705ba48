#pragma once

#include "core/entries/EntryData.h"
#include "gui/platform/Host.h"

#include <QDialog>

#include <array>

class AutoPassword;
class ClickLabel;
class QLabel;
class SecretNote;
class QGridLayout;
class QKeyEvent;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class Vault;

// The add/change dialog: a new entry, entries in series ("連続追加"), or the selected entry
// changed. It writes straight into the vault.
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    EntryDialog(Host& host, Vault& vault, QWidget* parent = nullptr);

    Host& host;
    Vault& vault;
    // Set before showing: false adds entries, true changes the entry line `changeLine`.
    bool ChangeMode = false;
    std::size_t changeLine = 0;

    // Change mode: shows the entry's fields (their exact values where the extras keep them),
    // its note and one-time code, and remembers them.
    void setEntry(const Entry& entry, SharedExtras extras = {});
    // Fills the choices of the combo boxes from the vault's distinct-value lists.
    void FormShow();
    void btnAddClick();
    void btnAddNextClick();
    void btnDefaultClick();
    void btnHelpClick();
    // Sees every key first (Enter moving on is the form's key preview): Insert adds in series.
    bool FormKeyDown(const QKeyEvent& key);

    QLineEdit* txtTitle;
    QComboBox *cmbLogin, *cmbPassword;
    QLineEdit* txtWeb;
    QComboBox *cmbMail, *cmbGenre;
    // A sealed vault's note and one-time code (an otpauth:// URI or a base32 secret); with a
    // scrambled vault, lblNoExtras in their place.
    SecretNote* txtNote;
    QLineEdit* txtOtp;
    QLabel* lblNoExtras;
    QPushButton *btnAdd, *btnAddNext, *btnDefault, *btnCancel, *btnHelp;
    ClickLabel *lblAutoPW, *imgAutoPW;
    QTimer* tmrAutoPW;
    AutoPassword* autoPassword;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // The note and code boxes under the fields from layout row `row`, or the line that says
    // where they are kept.
    void createExtras(QGridLayout* fields, int row);
    // Validates and stores the entry; true when stored.
    bool store(bool next);
    // The bytes of a field: the original while its text is as shown.
    std::string field(int index) const;
    // A sealed vault's entry from the fields, the note and the code: the line and its
    // extras. Unchanged fields keep their bytes and exact values. False (and said) when the
    // one-time code cannot be read.
    bool sealedEntry(Entry& entry, EntryExtras& extras);
    // The edit of a field (a combo box's own edit), its text.
    QLineEdit* edit(int index) const;
    QString text(int index) const;
    void setText(int index, const QString& text);

    Entry original_{};
    std::array<QString, 6> shown_;
    SharedExtras originalExtras_;
    QString shownOtp_;
};
