#pragma once

#include "core/entries/EntryLines.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writing the entries for other password managers and browsers. Everything here is UTF-8;
// the conversion from the program's CP932 happens before.
namespace imports {

// One entry's eight fields in UTF-8, their exact values where a sealed vault keeps them, and
// its note and one-time password (an otpauth URI), empty for an entry without. The dates are
// as the entry holds them: yyyy/mm/dd, or any text the user typed.
struct ExportEntry {
    std::string title;
    std::string login;
    std::string password;
    std::string web;
    std::string mail;
    std::string genre;
    std::string registered;
    std::string updated;
    std::string note = {};
    std::string otp = {};

    bool operator==(const ExportEntry&) const = default;
};

// An entry line of the data file (CP932) and its extras as UTF-8 fields, note and one-time
// password.
ExportEntry exportEntryOf(std::string_view line, const EntryExtras* extras = nullptr);
// The lines listed under the genre filter `genre` (every line when it is empty), as UTF-8.
std::vector<ExportEntry> exportEntriesOf(const EntryLines& lines, std::string_view genre = {});
// Wipes every field of the entries and empties the list.
void wipe(std::vector<ExportEntry>& entries);

// Appends one CSV row ended by CR LF. A field is quoted (its quotes doubled) when it holds a
// comma, a quote, a line break or spaces at either end, or always with `quoteAll`.
void appendCsvRow(std::string& out, const std::vector<std::string_view>& fields,
                  bool quoteAll = false);

// The day of an entry's date field, nullopt when it is not a valid yyyy/mm/dd from year 1.
std::optional<std::chrono::sys_days> dayOf(std::string_view date);
// The day as an entry's date field holds it: yyyy/mm/dd (the inverse of dayOf).
std::string dateOfDay(std::chrono::sys_days day);
// The start of the day where the program runs, in seconds since 1970 (UTC). The readers
// take a time back as the local date, so a date written so comes back as the same date.
std::int64_t localMidnightOf(std::chrono::sys_days day);
// The start of the day where the program runs, as a UTC time in ISO 8601:
// "2024-03-04T15:00:00Z" for 2024/03/05 in Japan.
std::string isoTimeOf(std::chrono::sys_days day);

} // namespace imports
