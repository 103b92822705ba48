/*
 * Turns entry fields given in UTF-8 into the CP932 form an entry line holds, and keeps the exact
 * value as an extra wherever that form loses something. It also builds the shared, never-changed
 * extras that carry notes, one-time code URIs and those exact values. storeEntry runs storeField
 * on each field, joins the results with commas and passes the extras through shareExtras, which
 * gives null when nothing is kept. The UTF-16 and round-trip copies made along the way are zeroed
 * before they go.
 */
#include "core/entries/EntryExtras.h"

#include "core/entries/EntryLines.h"

#include "core/text/Cp932.h"

#include <sodium.h>
#include <unicode/ustring.h>

#include <stdexcept>

namespace {

// Resizing to the capacity first lets the zeroing also reach bytes past the current size that
// earlier, longer contents may have left.
void wipeString(std::string& s) {
    s.resize(s.capacity());
    sodium_memzero(s.data(), s.size());
    s.clear();
}

} // namespace

// The deleter wipes before it frees, so the bytes are zeroed when the last holder drops them,
// whichever holder that is.
SharedBytes shareWiped(std::string bytes) {
    return SharedBytes(new std::string(std::move(bytes)), [](std::string* kept) {
        wipeString(*kept);
        delete kept;
    });
}

// An empty text keeps no bytes and an empty view, so an entry without a note or code allocates
// nothing for it.
ExtraText::ExtraText(std::string_view text) {
    if (text.empty()) return;
    bytes_ = shareWiped(std::string(text));
    text_ = *bytes_;
}

ExtraText::ExtraText(SharedBytes bytes, std::string_view text)
    : bytes_(std::move(bytes)), text_(text) {}

// Only the exact values are plain strings owned here; note and otp release their bytes through
// their SharedBytes.
EntryExtras::~EntryExtras() {
    for (std::optional<std::string>& value : exact)
        if (value) wipeString(*value);
}

bool EntryExtras::empty() const {
    if (!note.empty() || !otp.empty()) return false;
    for (const std::optional<std::string>& value : exact)
        if (value) return false;
    return true;
}

SharedExtras shareExtras(EntryExtras extras) {
    if (extras.empty()) return nullptr;
    return std::make_shared<const EntryExtras>(std::move(extras));
}

// A UTF-8 text never has fewer bytes than it has UTF-16 units, so a buffer of utf8.size() units
// always suffices. Example: "a,b<TAB>c" keeps "abc".
std::string lineFieldOf(std::string_view utf8) {
    std::u16string units(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Bytes that are not UTF-8 become U+FFFD, which has no CP932 form and so goes.
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot convert a field from UTF-8");
    units.resize(static_cast<std::size_t>(length));
    std::u16string kept;
    kept.reserve(units.size());
    for (char16_t unit : units)
        if (unit != u',' && unit >= 0x20 && unit != 0x7F && cp932::encodable(unit))
            kept.push_back(unit);
    // A text that fromUtf16 cannot convert gives an empty field.
    std::string bytes = cp932::fromUtf16(kept).value_or(std::string());
    // The field may be a password: its UTF-16 copies go with zeros.
    sodium_memzero(units.data(), units.size() * sizeof(char16_t));
    sodium_memzero(kept.data(), kept.size() * sizeof(char16_t));
    return bytes;
}

// Bit f clears field f: fields = 1u << FieldPassword = 4 resets exact[2] only. The result is null
// when the note, code and every exact value are then empty.
SharedExtras withoutExactValues(const EntryExtras* extras, unsigned fields) {
    if (!extras) return nullptr;
    EntryExtras kept = *extras;
    for (int f = 0; f < FieldCount; ++f)
        if (fields & (1u << f)) kept.exact[f].reset();
    return shareExtras(std::move(kept));
}

// The exact value is kept only when the line form, read back, differs. Example: "a,b" gives the
// line field "ab", which reads back as "ab" and not "a,b", so exact becomes "a,b".
void storeField(std::string_view utf8, std::string& lineField, std::optional<std::string>& exact) {
    lineField = lineFieldOf(utf8);
    std::string back = cp932::toUtf8(lineField);
    if (back == utf8)
        exact.reset();
    else
        exact = std::string(utf8);
    sodium_memzero(back.data(), back.size());
}

StoredEntry storeEntry(const std::array<std::string, FieldCount>& fields, std::string_view note,
                       std::string_view otp) {
    EntryExtras extras;
    extras.note = note;
    extras.otp = otp;
    StoredEntry stored;
    for (int f = 0; f < FieldCount; ++f) {
        // lineFieldOf has already removed every comma, so no field can shift the split of the
        // joined line.
        if (f > 0) stored.line += ',';
        std::string field;
        storeField(fields[f], field, extras.exact[f]);
        stored.line += field;
        sodium_memzero(field.data(), field.size());
    }
    stored.extras = shareExtras(std::move(extras));
    return stored;
}

// The exact value, when present, wins, because the line field may have lost characters.
std::string fieldText(std::string_view lineField, const EntryExtras* extras, EntryField field) {
    if (extras && extras->exact[field]) return *extras->exact[field];
    return cp932::toUtf8(lineField);
}

// entries counts the lines with non-null extras; each such line adds at most one note, one code
// and FieldCount exact values.
ExtrasCount countExtras(const EntryLines& lines) {
    ExtrasCount count;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const EntryExtras* extras = lines.extrasOf(i);
        if (!extras) continue;
        ++count.entries;
        count.notes += !extras->note.empty();
        count.codes += !extras->otp.empty();
        for (const std::optional<std::string>& value : extras->exact)
            count.exactValues += value.has_value();
    }
    return count;
}
