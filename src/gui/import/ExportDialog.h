#pragma once

#include "core/import/Formats.h"

#include <QDialog>

#include <cstddef>

class QComboBox;
class QLabel;
class QPushButton;

// The choices of an export for another program: the format, and whether the whole list or
// only the genre shown is written. Says what the chosen format cannot carry.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // `shownGenre` is the genre the list shows (empty: no genre chosen); `all` and `shown`
    // count the entries of the whole list and of that genre; `notesOrCodes`: some entry has a
    // note or a one-time password (a sealed vault's), which the window then names where the
    // format loses them.
    ExportDialog(const QString& shownGenre, std::size_t all, std::size_t shown,
                 QWidget* parent = nullptr, bool notesOrCodes = false);

    imports::Format format() const;
    // Whether only the genre shown is written.
    bool shownGenreOnly() const;

    QComboBox *cmbFormat, *cmbScope;
    QLabel* lblLost;
    QPushButton *btnExport, *btnCancel;

private:
    void formatChosen();

    bool notesOrCodes_;
};
