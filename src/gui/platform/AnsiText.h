#pragma once

#include "core/entries/EntryExtras.h"

#include <QString>
#include <QValidator>

#include <optional>
#include <string>
#include <string_view>

// The widget boundary of CP932 text: every user text is CP932 bytes in the program and a
// QString only inside a widget.

QString toQString(std::string_view cp932);
// A field of an entry: its exact value where the extras keep one, else the line's field.
QString fieldQString(std::string_view lineField, const EntryExtras* extras, EntryField field);

// nullopt when some character has no CP932 form.
std::optional<std::string> toAnsi(const QString& text);

// The bytes to store for a text shown as `shown` from `original` and now reading `edited`:
// the original bytes while the text is unchanged (so invalid bytes and duplicate codes of
// CP932 survive), otherwise the text's own CP932 form.
std::string keepOrConvert(const std::string& original, const QString& shown, const QString& edited);

// A literal of the source (UTF-8) as CP932 bytes.
std::string ansi(const char* utf8);

// Refuses text with a character that has no CP932 form, typed or pasted.
class AnsiValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Removes the control characters (codes 0 to 31 and 127: line breaks, tabs, NUL, ...) of a
// text that must stay one field of one line; `pos`, a place in the text, moves with it.
void dropControls(QString& text, int& pos);

// A field of an entry line: control characters are dropped, typed or pasted (a line break
// would split the line, a tab or NUL part it), and a character without a CP932 form refused.
class LineValidator : public AnsiValidator {
    Q_OBJECT
public:
    using AnsiValidator::AnsiValidator;
    State validate(QString& input, int& pos) const override;
};
