/*
 * Writes password lists as the CSV files Chrome and Firefox import, and derives the origin of a
 * web address for Firefox's formActionOrigin column. Chrome rows go through appendCsvRow, while
 * Firefox rows go through appendFirefoxRow, which quotes every value that is present. Dates are
 * turned into days, then local midnights in seconds, then milliseconds. Each Firefox row gets a
 * new random guid.
 */
#include "core/import/BrowserExport.h"

#include "core/import/ImportCsv.h"
#include "core/import/Uuid.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace imports {

namespace {

// Only ASCII A to Z are lowered; the bytes of multibyte UTF-8 characters lie outside that range
// and pass through unchanged.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The local start of an entry's date in Unix milliseconds; nothing for a date that is not
// valid or starts before 1970.
std::optional<std::string> unixMilliseconds(std::string_view date) {
    const auto day = dayOf(date);
    if (!day) return std::nullopt;
    const std::int64_t seconds = localMidnightOf(*day);
    if (seconds < 0) return std::nullopt;
    // For example, 86400 seconds gives "86400000".
    return std::to_string(seconds * 1000);
}

// A row as Firefox writes it: every value in quotes, a value it does not have (nullopt) empty.
void appendFirefoxRow(std::string& out,
                      const std::vector<std::optional<std::string_view>>& fields) {
    bool first = true;
    for (const auto& field : fields) {
        if (!first) out += ',';
        first = false;
        // A missing value leaves nothing between the commas, while an empty string is still
        // written as "".
        if (!field) continue;
        out += '"';
        for (char c : *field) {
            // Quotes inside a value are doubled: a"b is written as "a""b".
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}

} // namespace

std::string originOf(std::string_view url) {
    url = trimmed(url);
    const std::size_t separator = url.find("://");
    // A separator at position 0 means there is no scheme, as in "://host".
    if (separator == std::string_view::npos || separator == 0) return {};
    const std::string_view scheme = url.substr(0, separator);
    const auto schemeChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    };
    if (!std::isalpha(static_cast<unsigned char>(scheme.front())) ||
        !std::all_of(scheme.begin(), scheme.end(), schemeChar))
        return {};
    std::string_view authority = url.substr(separator + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Everything up to the last '@' is user info, so "a@b@host" leaves "host".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.empty() || authority.front() == ':') return {};
    std::string origin;
    for (char c : scheme)
        origin += lowerAscii(c);
    origin += "://";
    for (char c : authority)
        origin += lowerAscii(c);
    return origin;
}

std::string writeChromeCsv(const std::vector<ExportEntry>& entries) {
    std::string out;
    appendCsvRow(out, {"name", "url", "username", "password", "note"});
    for (const ExportEntry& e : entries) {
        const std::string note = notesWithMail(e.mail, e.note);
        appendCsvRow(out, {e.title, e.web, e.login, e.password, note});
    }
    return out;
}

std::string writeFirefoxCsv(const std::vector<ExportEntry>& entries) {
    std::string out;
    appendFirefoxRow(out, {"url", "username", "password", "httpRealm", "formActionOrigin", "guid",
                           "timeCreated", "timeLastUsed", "timePasswordChanged"});
    for (const ExportEntry& e : entries) {
        const std::string origin = originOf(e.web);
        // The guid is written inside braces.
        const std::string guid = "{" + randomUuid() + "}";
        const auto created = unixMilliseconds(e.registered);
        // The update date also serves as timeLastUsed, because no separate use time is passed in.
        const auto changed = unixMilliseconds(e.updated);
        // Every saved password is a form's; none has an HTTP realm.
        appendFirefoxRow(out, {e.web, e.login, e.password, std::nullopt, origin, guid,
                               created ? std::optional<std::string_view>(*created) : std::nullopt,
                               changed ? std::optional<std::string_view>(*changed) : std::nullopt,
                               changed ? std::optional<std::string_view>(*changed) : std::nullopt});
    }
    return out;
}

} // namespace imports
