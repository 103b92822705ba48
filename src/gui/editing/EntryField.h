#pragma once

#include "gui/platform/AnsiText.h"

class Clipboard;
class DistinctList;
class QComboBox;
class QLineEdit;
class QWidget;

// A field whose text ends up in a comma-joined entry line: commas and control characters are
// dropped, typed or pasted (they would shift the fields of the line or split it), and a
// character without a CP932 form is refused.
class EntryFieldValidator : public LineValidator {
    Q_OBJECT
public:
    using LineValidator::LineValidator;
    State validate(QString& input, int& pos) const override;
};

// Gives a line edit, or the edit of an editable combo box, the entry field validator.
void makeEntryField(QLineEdit* edit);
void makeEntryField(QComboBox* combo);

// Makes the editing dialogs' password box (already an entry field): its edit a SecretField
// that copies to `clipboard`, shown in clear unless the option "編集時にﾊﾟｽﾜｰﾄﾞを表示する" is off,
// then masked with "*"; never through an input method; no completion.
void makePasswordBox(QComboBox* box, Clipboard& clipboard, bool shown);

// Makes the values of `list` the choices of `box`, keeping its typed text. A masked box (a
// password kept from view) offers no list, which would show the passwords in clear. A box left
// without choices becomes a plain text field, without a drop-down button.
void fillChoices(QComboBox* box, const DistinctList& list);
