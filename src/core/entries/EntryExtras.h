#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// An entry is held and stored as one line: eight CP932 fields joined by commas, with no
// quoting. The fields, in order:
enum EntryField {
    FieldTitle,
    FieldLogin,
    FieldPassword,
    FieldWeb,
    FieldMail,
    FieldGenre,
    FieldRegistered,
    FieldUpdated,
    FieldCount
};

// Bytes that hold secrets, shared and wiped when the last holder goes.
using SharedBytes = std::shared_ptr<const std::string>;
SharedBytes shareWiped(std::string bytes);

// A text of an entry's extras: a view into bytes that it keeps alive, either its own or the
// opened vault's, so that opening a vault copies no note. Copies share the bytes.
class ExtraText {
public:
    ExtraText() = default;
    // A copy of `text`, in bytes of its own.
    ExtraText(std::string_view text);
    ExtraText(const std::string& text) : ExtraText(std::string_view(text)) {}
    ExtraText(const char* text) : ExtraText(std::string_view(text)) {}
    // `text`, which lies in `bytes`, without a copy.
    ExtraText(SharedBytes bytes, std::string_view text);

    std::string_view view() const { return text_; }
    operator std::string_view() const { return text_; }
    std::string str() const { return std::string(text_); }
    bool empty() const { return text_.empty(); }
    std::size_t size() const { return text_.size(); }
    const char* data() const { return text_.data(); }
    void clear() { *this = ExtraText(); }
    friend bool operator==(const ExtraText& a, const ExtraText& b) { return a.text_ == b.text_; }

private:
    SharedBytes bytes_;
    std::string_view text_;
};

// What an entry of a sealed vault holds beyond its line, all UTF-8: a note of any length and
// lines, a one-time code secret, and the exact value of each field that the line cannot hold
// as it is (one with a comma, a line break or a character that has no CP932 form). The line
// then holds that field without those characters (lineFieldOf), and the exact value is what
// the field is wherever it is shown, copied or exported. Only the sealed data file keeps them.
// Every byte is wiped when it goes.
struct EntryExtras {
    ExtraText note;
    ExtraText otp; // an otpauth://totp/ URI; empty: none
    std::array<std::optional<std::string>, FieldCount> exact;

    EntryExtras() = default;
    EntryExtras(const EntryExtras&) = default;
    EntryExtras(EntryExtras&&) = default;
    EntryExtras& operator=(const EntryExtras&) = default;
    EntryExtras& operator=(EntryExtras&&) = default;
    ~EntryExtras();

    bool empty() const;
    bool operator==(const EntryExtras&) const = default;
};

// Extras are shared, never changed once made: copies of a list share them as they share the
// lines' bytes. Null stands for none.
using SharedExtras = std::shared_ptr<const EntryExtras>;
// Null for extras that hold nothing, else the extras shared.
SharedExtras shareExtras(EntryExtras extras);

// The field as an entry line holds it: `utf8` without commas, control characters (line
// breaks, tabs ...) and characters that have no CP932 form, in CP932.
std::string lineFieldOf(std::string_view utf8);

// The extras without the exact values of `fields` (bit 1 << EntryField each), whose values were
// given anew; null when nothing is left.
SharedExtras withoutExactValues(const EntryExtras* extras, unsigned fields);
inline constexpr unsigned AllEntryFields = (1u << FieldCount) - 1;

// A field given in UTF-8: its form in the line and, where the line cannot hold it as it is, its
// exact value (else none).
void storeField(std::string_view utf8, std::string& lineField, std::optional<std::string>& exact);

// How many lines have extras, and how many of each kind they hold.
struct ExtrasCount {
    std::size_t entries = 0, notes = 0, codes = 0, exactValues = 0;
};
class EntryLines;
ExtrasCount countExtras(const EntryLines& lines);

// An entry made from its fields in UTF-8, its note and its one-time code URI: the line, and the
// extras (null when the line holds it all).
struct StoredEntry {
    std::string line;
    SharedExtras extras;
};
StoredEntry storeEntry(const std::array<std::string, FieldCount>& fields,
                       std::string_view note = {}, std::string_view otp = {});

// The field of an entry in UTF-8: its exact value where the extras keep one, else the line's
// field.
std::string fieldText(std::string_view lineField, const EntryExtras* extras, EntryField field);
