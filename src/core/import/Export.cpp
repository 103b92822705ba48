/*
 * Turns entry lines of the data file into UTF-8 ExportEntry records and provides the helpers the
 * format writers share. exportEntriesOf walks the lines, keeps those whose genre passes the
 * filter, and calls exportEntryOf on each; that function splits the line and converts every field
 * with the line's extras. wipe overwrites every field once the records are no longer needed.
 * appendCsvRow builds one CSV row. dayOf and dateOfDay convert between yyyy/mm/dd text and a day,
 * and localMidnightOf and isoTimeOf turn a day into its local midnight, as seconds or as UTC text.
 */
#include "core/import/Export.h"

#include "core/entries/EntryData.h"
#include "core/entries/EntryRows.h"
#include "core/import/ImportCsv.h"

#include <cstdio>
#include <ctime>

namespace imports {

// Fields are joined with commas, and the row always ends with CR LF. An empty field stays unquoted
// unless quoteAll is set, so it leaves nothing between its commas. Example: the fields a"b and c
// give "a""b",c.
void appendCsvRow(std::string& out, const std::vector<std::string_view>& fields, bool quoteAll) {
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) out += ',';
        first = false;
        // A field needs quotes when it holds a separator, a quote or a line break, or when it has
        // a space at either end. A tab at either end does not trigger quoting.
        const bool quote = quoteAll || field.find_first_of(",\"\r\n") != std::string_view::npos ||
                           (!field.empty() && (field.front() == ' ' || field.back() == ' '));
        if (!quote) {
            out += field;
            continue;
        }
        out += '"';
        for (char c : field) {
            // Each quote inside a quoted field is doubled.
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}

ExportEntry exportEntryOf(std::string_view line, const EntryExtras* extras) {
    const EntryFields fields = splitEntryView(line);
    // Every field is converted in EntryField order, from 0 to FieldCount - 1. The fields are then
    // picked by name, so the struct's member order does not depend on the enum's order.
    std::string utf8[FieldCount];
    for (int f = 0; f < FieldCount; ++f)
        utf8[f] = fieldText(fields[f], extras, static_cast<EntryField>(f));
    return {std::move(utf8[FieldTitle]),
            std::move(utf8[FieldLogin]),
            std::move(utf8[FieldPassword]),
            std::move(utf8[FieldWeb]),
            std::move(utf8[FieldMail]),
            std::move(utf8[FieldGenre]),
            std::move(utf8[FieldRegistered]),
            std::move(utf8[FieldUpdated]),
            extras ? extras->note.str() : std::string(),
            extras ? extras->otp.str() : std::string()};
}

std::vector<ExportEntry> exportEntriesOf(const EntryLines& lines, std::string_view genre) {
    std::vector<ExportEntry> out;
    // Lines keep their file order. The index i is what links a line to its extras through
    // extrasOf.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (genreMatches(genre, entryField(lines[i], FieldGenre)))
            out.push_back(exportEntryOf(lines[i], lines.extrasOf(i)));
    return out;
}

void wipe(std::vector<ExportEntry>& entries) {
    // Each string is wiped while it still owns its buffer. The clear that follows then destroys
    // strings that are already overwritten.
    for (ExportEntry& e : entries)
        for (std::string* s : {&e.title, &e.login, &e.password, &e.web, &e.mail, &e.genre,
                               &e.registered, &e.updated, &e.note, &e.otp})
            wipe(*s);
    entries.clear();
}

std::optional<std::chrono::sys_days> dayOf(std::string_view date) {
    using namespace std::chrono;
    // Only the exact form yyyy/mm/dd passes this check. For example, "2024/03/05" passes, while
    // "2024/3/5" fails on its length and "2024-03-05" fails on its separators.
    if (date.size() != 10 || date[4] != '/' || date[7] != '/') return std::nullopt;
    int parts[3] = {};
    const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = starts[k]; i < starts[k] + lengths[k]; ++i) {
            if (date[i] < '0' || date[i] > '9') return std::nullopt;
            // The digits are accumulated left to right. For example, "2024/03/05" gives parts
            // 2024, 3 and 5.
            parts[k] = parts[k] * 10 + (date[i] - '0');
        }
    const year_month_day ymd{year{parts[0]}, month{static_cast<unsigned>(parts[1])},
                             day{static_cast<unsigned>(parts[2])}};
    // ok() rejects dates such as 2023/02/29 or month 00. Year 0000 passes the digit check, so it
    // is refused here.
    if (!ymd.ok() || ymd.year() < year{1}) return std::nullopt; // there is no year 0
    return sys_days{ymd};
}

std::string dateOfDay(std::chrono::sys_days day) {
    using namespace std::chrono;
    const year_month_day ymd{day};
    char buffer[16];
    // %04d pads small years, so year 1 comes out as "0001". Every day that dayOf accepts has at
    // most four year digits, which fits the 16-byte buffer.
    std::snprintf(buffer, sizeof buffer, "%04d/%02u/%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buffer;
}

std::int64_t localMidnightOf(std::chrono::sys_days day) {
    using namespace std::chrono;
    const year_month_day ymd{day};
    std::tm local{};
    // std::tm counts years from 1900 and months from 0. For example, 2024/03/05 becomes tm_year
    // 124, tm_mon 2 and tm_mday 5.
    local.tm_year = static_cast<int>(ymd.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    local.tm_isdst = -1; // as the zone has it that day
    // mktime reads the fields as local time. Its result, including -1 when it fails, is passed on
    // unchanged.
    return static_cast<std::int64_t>(std::mktime(&local));
}

std::string isoTimeOf(std::chrono::sys_days day) {
    // The local midnight is shown in UTC. In a zone five hours behind UTC, for example, 2024/03/05
    // becomes "2024-03-05T05:00:00Z".
    const std::time_t time = static_cast<std::time_t>(localMidnightOf(day));
    std::tm utc{};
    // gmtime_r is the POSIX reentrant form, which fills the caller's std::tm.
    gmtime_r(&time, &utc);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return buffer;
}

} // namespace imports
