#include "core/import/ImportCsv.h"

#include "core/import/Export.h"

#include "core/text/Cp932.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include <sodium.h>
#include <unicode/ustring.h>

namespace imports {

namespace {

constexpr char16_t Replacement = 0xFFFD;

// The largest text ICU's string functions take in one piece.
void checkSize(std::size_t units) {
    if (units > static_cast<std::size_t>(INT32_MAX))
        throw ImportError("ファイルが大きすぎて読み込めません。");
}

// UTF-8 bytes as UTF-16; what is not well-formed UTF-8 becomes U+FFFD, and `substituted`
// says how often.
std::u16string fromUtf8(std::string_view bytes, int32_t& substituted) {
    checkSize(bytes.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    substituted = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()),
                         Replacement, &substituted, &status);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), length, &length, bytes.data(),
                         static_cast<int32_t>(bytes.size()), Replacement, &substituted, &status);
    return units;
}

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view units) {
    checkSize(units.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    int32_t substituted = 0;
    u_strToUTF8WithSub(nullptr, 0, &length, units.data(), static_cast<int32_t>(units.size()),
                       Replacement, &substituted, &status);
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), length, &length, units.data(),
                       static_cast<int32_t>(units.size()), Replacement, &substituted, &status);
    return out;
}

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    if (bytes.size() % 2 != 0) units += Replacement; // half a code unit at the end
    return toUtf8(units);
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    int32_t substituted = 0;
    fromUtf8(bytes, substituted);
    return substituted == 0;
}

std::string decodeImportText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        // Marked as UTF-8: what is broken in it becomes U+FFFD.
        int32_t substituted = 0;
        return toUtf8(fromUtf8(bytes.substr(3), substituted));
    }
    if (bytes.starts_with("\xFF\xFE")) return decodeUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return decodeUtf16(bytes.substr(2), true);
    if (isValidUtf8(bytes)) return std::string(bytes);
    return toUtf8(cp932::toUtf16(bytes));
}

std::vector<CsvRow> readCsv(std::string_view text) {
    std::vector<CsvRow> rows;
    if (text.empty()) return rows;
    CsvRow row;
    std::string field;
    std::size_t line = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto endRow = [&] {
        row.push_back(std::move(field));
        field.clear();
        rows.push_back(std::move(row));
        row.clear();
    };
    for (;;) {
        // At the start of a field.
        if (i < n && text[i] == '"') {
            const std::size_t openedOn = line;
            ++i;
            for (;;) {
                if (i >= n)
                    throw ImportError(
                        "CSV の " + std::to_string(openedOn) +
                            " 行目で始まった引用符が閉じられないまま、ファイルが終わっています。",
                        openedOn);
                char c = text[i++];
                if (c == '"') {
                    if (i < n && text[i] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    if (c == '\n') ++line;
                    field += c;
                }
            }
            // After the closing quote only a comma or the end of the row may follow.
            if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                throw ImportError("CSV の " + std::to_string(line) +
                                      " 行目で、閉じた引用符の後ろに文字があります。",
                                  line);
        } else {
            while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                if (text[i] == '"')
                    throw ImportError(
                        "CSV の " + std::to_string(line) +
                            " 行目で、引用符で囲まれていない項目の中に引用符があります。",
                        line);
                field += text[i++];
            }
        }
        // At the end of a field.
        if (i >= n) {
            endRow();
            return rows;
        }
        char c = text[i++];
        if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
            continue;
        }
        if (c == '\r') {
            if (i >= n || text[i] != '\n')
                throw ImportError("CSV の " + std::to_string(line) +
                                      " 行目に、LF の続かない CR があります。",
                                  line);
            ++i;
        }
        endRow();
        ++line;
        if (i >= n) return rows; // the last row ended with a line break
    }
}

namespace {

struct KnownHeader {
    ImportFormat format;
    std::vector<std::string_view> columns;
};

const std::vector<KnownHeader>& knownHeaders() {
    static const std::vector<KnownHeader> headers = {
        {ImportFormat::Chrome, {"name", "url", "username", "password", "note"}},
        {ImportFormat::Chrome, {"name", "url", "username", "password"}},
        {ImportFormat::Firefox,
         {"url", "username", "password", "httpRealm", "formActionOrigin", "guid", "timeCreated",
          "timeLastUsed", "timePasswordChanged"}},
        {ImportFormat::Bitwarden,
         {"folder", "favorite", "type", "name", "notes", "fields", "reprompt", "login_uri",
          "login_username", "login_password", "login_totp"}},
        {ImportFormat::KeePassXC,
         {"Group", "Title", "Username", "Password", "URL", "Notes", "TOTP", "Icon", "Last Modified",
          "Created"}},
        {ImportFormat::OnePassword,
         {"Title", "Url", "Username", "Password", "OTPAuth", "Favorite", "Archived", "Tags",
          "Notes"}},
        {ImportFormat::LastPass,
         {"url", "username", "password", "totp", "extra", "name", "grouping", "fav"}},
        {ImportFormat::ProtonPass,
         {"type", "name", "url", "email", "username", "password", "note", "totp", "createTime",
          "modifyTime", "vault"}},
        {ImportFormat::Apple, {"Title", "URL", "Username", "Password", "Notes", "OTPAuth"}},
        {ImportFormat::Dashlane,
         {"username", "username2", "username3", "title", "password", "note", "url", "category",
          "otpSecret"}},
        {ImportFormat::Dashlane,
         {"username", "username2", "username3", "title", "password", "note", "url", "category",
          "otpUrl"}},
    };
    return headers;
}

// The row's field under the column `name`, empty when the column or the field is missing.
class RowView {
public:
    RowView(const CsvRow& header, const CsvRow& row) : header_(header), row_(row) {}
    std::string_view operator[](std::string_view name) const {
        for (std::size_t k = 0; k < header_.size(); ++k)
            if (header_[k] == name)
                return k < row_.size() ? std::string_view(row_[k]) : std::string_view();
        return {};
    }

private:
    const CsvRow& header_;
    const CsvRow& row_;
};

std::vector<std::string> splitList(std::string_view s, std::string_view separators);
std::string dateOfDays(std::int64_t days);
bool isDigits(std::string_view s);

} // namespace

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string dateOfUnixTime(std::string_view text, bool milliseconds) {
    text = trimmed(text);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return {};
    const std::int64_t seconds = milliseconds ? value / 1000 : value;
    const std::int64_t days = seconds / 86400;
    if (days > 2932896) // 9999/12/31
        return {};
    return dateOfDays(days);
}

std::string dateOfIso(std::string_view text) {
    text = trimmed(text);
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !isDigits(text.substr(0, 4)) ||
        !isDigits(text.substr(5, 2)) || !isDigits(text.substr(8, 2)))
        return {};
    if (text.size() > 10 && text[10] != 'T' && text[10] != ' ') return {};
    using namespace std::chrono;
    const year_month_day ymd{
        year{std::stoi(std::string(text.substr(0, 4)))},
        month{static_cast<unsigned>(std::stoi(std::string(text.substr(5, 2))))},
        day{static_cast<unsigned>(std::stoi(std::string(text.substr(8, 2))))}};
    if (!ymd.ok()) return {};
    std::string out(text.substr(0, 10));
    out[4] = '/';
    out[7] = '/';
    return out;
}

void noteIfPresent(ImportedEntry& entry, std::string_view value, const char* what) {
    if (!trimmed(value).empty()) entry.notCarried.emplace_back(what);
}

namespace {

// The pieces of a list joined with any of `separators`, trimmed, empty pieces left out.
std::vector<std::string> splitList(std::string_view s, std::string_view separators) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t k = 0; k <= s.size(); ++k) {
        if (k == s.size() || separators.find(s[k]) != std::string_view::npos) {
            std::string_view piece = trimmed(s.substr(start, k - start));
            if (!piece.empty()) out.emplace_back(piece);
            start = k + 1;
        }
    }
    return out;
}

std::string dateOfDays(std::int64_t days) {
    return dateOfDay(std::chrono::sys_days{std::chrono::days{days}});
}

bool isDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the format's groups nest; their paths are written with "/".
bool nested(ImportFormat format) {
    return format == ImportFormat::KeePassXC || format == ImportFormat::KeePassXml ||
           format == ImportFormat::Bitwarden || format == ImportFormat::BitwardenJson ||
           format == ImportFormat::LastPass;
}

// The first address of a list joined with commas; a further one is noted as not carried.
void takeUrls(ImportedEntry& entry, std::string_view list) {
    const std::vector<std::string> urls = splitList(list, ",");
    if (!urls.empty()) entry.web = urls.front();
    if (urls.size() > 1) entry.notCarried.emplace_back("further URLs");
}

} // namespace

std::optional<ImportFormat> recognizeHeader(const CsvRow& header) {
    for (const KnownHeader& known : knownHeaders())
        if (std::equal(header.begin(), header.end(), known.columns.begin(), known.columns.end()))
            return known.format;
    return std::nullopt;
}

std::string_view formatName(ImportFormat format) {
    switch (format) {
    case ImportFormat::Chrome:
        return "Chrome";
    case ImportFormat::Firefox:
        return "Firefox";
    case ImportFormat::Bitwarden:
        return "Bitwarden";
    case ImportFormat::KeePassXC:
        return "KeePassXC";
    case ImportFormat::OnePassword:
        return "1Password";
    case ImportFormat::LastPass:
        return "LastPass";
    case ImportFormat::ProtonPass:
        return "Proton Pass";
    case ImportFormat::Apple:
        return "Apple";
    case ImportFormat::Dashlane:
        return "Dashlane";
    case ImportFormat::BitwardenJson:
        return "Bitwarden (JSON)";
    case ImportFormat::KeePassXml:
        return "KeePass 2 (XML)";
    }
    return {};
}

std::string mailNote(std::string_view mail) {
    return std::string(MailNotePrefix) + std::string(mail);
}

std::string takeMailNote(std::string_view notes, std::string& mail) {
    std::string rest;
    bool taken = false;
    while (!notes.empty()) {
        const std::size_t end = notes.find('\n');
        std::string_view line = notes.substr(0, end);
        notes = end == std::string_view::npos ? std::string_view() : notes.substr(end + 1);
        const std::string_view bare = line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
        if (!taken && mail.empty() && bare.starts_with(MailNotePrefix)) {
            mail = bare.substr(MailNotePrefix.size());
            taken = true;
            continue;
        }
        if (!rest.empty()) rest += '\n';
        rest += line;
    }
    return rest;
}

void takeNotes(ImportedEntry& entry, std::string_view notes) {
    noteIfPresent(entry, takeMailNote(notes, entry.mail), "notes");
}

void setGenreLast(ImportedEntry& entry, bool nestedGroups) {
    const std::size_t slash = nestedGroups ? entry.genre.rfind('/') : std::string::npos;
    entry.genreLast = slash == std::string::npos ? entry.genre : entry.genre.substr(slash + 1);
}

void wipe(std::string& text) {
    sodium_memzero(text.data(), text.size());
    text.clear();
}

std::string hostOf(std::string_view url) {
    url = trimmed(url);
    if (auto scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    if (auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
    if (!url.empty() && url.front() == '[') { // an IPv6 address keeps its brackets
        auto close = url.find(']');
        return std::string(url.substr(0, close == std::string_view::npos ? url.size() : close + 1));
    }
    return std::string(url.substr(0, url.find(':')));
}

ImportedEntry mapRow(ImportFormat format, const CsvRow& header, const CsvRow& row) {
    const RowView f(header, row);
    ImportedEntry e;
    switch (format) {
    case ImportFormat::Chrome:
        e.title = f["name"];
        e.web = f["url"];
        e.login = f["username"];
        e.password = f["password"];
        takeNotes(e, f["note"]);
        break;
    case ImportFormat::Firefox:
        e.web = f["url"];
        e.login = f["username"];
        e.password = f["password"];
        noteIfPresent(e, f["httpRealm"], "HTTP realm");
        e.registered = dateOfUnixTime(f["timeCreated"], true);
        e.updated = dateOfUnixTime(f["timePasswordChanged"], true);
        break;
    case ImportFormat::Bitwarden:
        e.genre = f["folder"];
        e.notAPassword = f["type"] != "login";
        e.title = f["name"];
        takeNotes(e, f["notes"]);
        noteIfPresent(e, f["fields"], "custom fields");
        takeUrls(e, f["login_uri"]);
        e.login = f["login_username"];
        e.password = f["login_password"];
        noteIfPresent(e, f["login_totp"], "TOTP");
        break;
    case ImportFormat::KeePassXC: {
        // The group path starts with the database's root group, which says nothing.
        std::string_view group = f["Group"];
        const auto slash = group.find('/');
        e.genre = slash == std::string_view::npos ? std::string_view() : group.substr(slash + 1);
        e.title = f["Title"];
        e.login = f["Username"];
        e.password = f["Password"];
        e.web = f["URL"];
        takeNotes(e, f["Notes"]);
        noteIfPresent(e, f["TOTP"], "TOTP");
        e.updated = dateOfIso(f["Last Modified"]);
        e.registered = dateOfIso(f["Created"]);
        break;
    }
    case ImportFormat::OnePassword: {
        e.title = f["Title"];
        e.web = f["Url"];
        e.login = f["Username"];
        e.password = f["Password"];
        noteIfPresent(e, f["OTPAuth"], "TOTP");
        // Tags are listed with commas (or semicolons); the first one becomes the genre.
        const std::vector<std::string> tags = splitList(f["Tags"], ",;");
        if (!tags.empty()) e.genre = tags.front();
        if (tags.size() > 1) e.notCarried.emplace_back("tags");
        noteIfPresent(e, f["Notes"], "notes");
        break;
    }
    case ImportFormat::LastPass:
        e.web = f["url"];
        // Secure notes are exported with this placeholder address.
        e.notAPassword = trimmed(f["url"]) == "http://sn";
        if (e.notAPassword) e.web.clear();
        e.login = f["username"];
        e.password = f["password"];
        noteIfPresent(e, f["totp"], "TOTP");
        noteIfPresent(e, f["extra"], "notes");
        e.title = f["name"];
        // Nested groupings are written with backslashes.
        e.genre = f["grouping"];
        std::replace(e.genre.begin(), e.genre.end(), '\\', '/');
        break;
    case ImportFormat::ProtonPass:
        e.notAPassword = f["type"] != "login";
        e.title = f["name"];
        takeUrls(e, f["url"]);
        e.mail = f["email"];
        // Many sites log in with the mail address; it stands in for an empty user name.
        e.login = f["username"].empty() ? f["email"] : f["username"];
        e.password = f["password"];
        noteIfPresent(e, f["note"], "notes");
        noteIfPresent(e, f["totp"], "TOTP");
        e.registered = dateOfUnixTime(f["createTime"], false);
        e.updated = dateOfUnixTime(f["modifyTime"], false);
        e.genre = f["vault"];
        break;
    case ImportFormat::Apple:
        e.title = f["Title"];
        e.web = f["URL"];
        e.login = f["Username"];
        e.password = f["Password"];
        noteIfPresent(e, f["Notes"], "notes");
        noteIfPresent(e, f["OTPAuth"], "TOTP");
        break;
    case ImportFormat::Dashlane:
        e.login = f["username"];
        if (!trimmed(f["username2"]).empty() || !trimmed(f["username3"]).empty())
            e.notCarried.emplace_back("further login names");
        e.title = f["title"];
        e.password = f["password"];
        noteIfPresent(e, f["note"], "notes");
        e.web = f["url"];
        e.genre = f["category"];
        noteIfPresent(e, std::string(f["otpSecret"]) + std::string(f["otpUrl"]), "TOTP");
        break;
    case ImportFormat::BitwardenJson:
    case ImportFormat::KeePassXml:
        break; // not CSV
    }
    // An entry needs a title; a row without a name is called after its web site's host.
    if (trimmed(e.title).empty()) e.title = hostOf(e.web);
    setGenreLast(e, nested(format));
    return e;
}

bool isCsvFormat(ImportFormat format) {
    return format != ImportFormat::BitwardenJson && format != ImportFormat::KeePassXml;
}

ImportedFile readImportCsv(std::string_view bytes, std::optional<ImportFormat> as) {
    const std::vector<CsvRow> rows = readCsv(decodeImportText(bytes));
    if (rows.empty() || (rows.size() == 1 && rows[0].size() == 1 && rows[0][0].empty()))
        throw ImportError("ファイルが空です。");
    const CsvRow& header = rows.front();
    if (as && !isCsvFormat(*as))
        throw ImportError("このファイルは CSV ファイルです。" + std::string(formatName(*as)) +
                          " の形式としては読めません。");
    const std::optional<ImportFormat> format = as ? as : recognizeHeader(header);
    if (!format)
        throw ImportError("1 行目の見出しが、読み込める形式のどれとも一致しません。"
                          "パスワード管理ソフトが書き出した CSV ファイルをそのまま選んでください。",
                          1);
    ImportedFile file{*format, {}};
    // Quoted line breaks make line numbers differ from row numbers; the message names the
    // data row.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        if (row.size() == 1 && row[0].empty()) continue; // an empty line
        if (row.size() > header.size())
            throw ImportError(std::to_string(r) +
                              " 件目のデータ行に、見出しより多くの項目があります。");
        file.entries.push_back(mapRow(*format, header, row));
    }
    return file;
}

} // namespace imports
