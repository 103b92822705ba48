/*
 * Converts between the program's CP932 byte strings and QStrings at the widgets, keeping the
 * original bytes of unedited text, and validates single-line fields.
 */
#include "gui/platform/AnsiText.h"

#include "core/text/Cp932.h"

QString toQString(std::string_view cp932) {
    return QString::fromStdU16String(cp932::toUtf16(cp932));
}

QString fieldQString(std::string_view lineField, const EntryExtras* extras, EntryField field) {
    // An exact value kept in the extras is UTF-8 and wins over the line's CP932 field.
    if (extras && extras->exact[field]) return QString::fromStdString(*extras->exact[field]);
    return toQString(lineField);
}

std::optional<std::string> toAnsi(const QString& text) {
    return cp932::fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                static_cast<size_t>(text.size())));
}

std::string keepOrConvert(const std::string& original, const QString& shown,
                          const QString& edited) {
    if (edited == shown) return original;
    // An edit that cannot be encoded falls back to the original bytes, so the old value is kept
    // rather than emptied.
    return toAnsi(edited).value_or(original);
}

std::string ansi(const char* utf8) {
    return cp932::fromUtf8(utf8);
}

QValidator::State AnsiValidator::validate(QString& input, int&) const {
    for (QChar c : std::as_const(input))
        if (!cp932::encodable(c.unicode())) return Invalid;
    return Acceptable;
}

void dropControls(QString& text, int& pos) {
    // Walking from the end keeps unchecked indexes valid after a removal. For example, "a\tb" with
    // pos 3 becomes "ab" with pos 2.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 || c == 0x7F) {
            text.remove(i, 1);
            if (pos > i) --pos;
        }
    }
}

QValidator::State LineValidator::validate(QString& input, int& pos) const {
    dropControls(input, pos);
    return AnsiValidator::validate(input, pos);
}
