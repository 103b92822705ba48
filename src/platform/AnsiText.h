#pragma once

#include <QString>
#include <QValidator>

#include <optional>
#include <string>
#include <string_view>

// The widget boundary of CP932 text: every user text is CP932 bytes in the program and a
// QString only inside a widget.

QString toQString(std::string_view cp932);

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
