/*
 * Holds the table of other programs' formats and the functions that read it. makeFormats builds
 * one FormatInfo per format. For a CSV format, this gives the columns that recognise a header and
 * a mapRow function that copies a RowView's named fields into an ImportedEntry. For a writable
 * format, it gives a writer and the fields its file has no place for. allFormats builds the table
 * once, and formatInfo looks up an entry in it. formatName, isCsvFormat, datesNotWritten and
 * exportEntries all take their answers from that entry.
 */
#include "core/import/Formats.h"

#include "core/entries/EntryData.h"
#include "core/import/Bitwarden.h"
#include "core/import/BrowserExport.h"
#include "core/import/KeePass.h"

#include <algorithm>
#include <stdexcept>

namespace imports {

std::string_view RowView::operator[](std::string_view name) const {
    // The first column with the name wins when a header repeats it. A row shorter than the header
    // gives an empty field for the columns it lacks.
    for (std::size_t k = 0; k < header_.size(); ++k)
        if (header_[k] == name)
            return k < row_.size() ? std::string_view(row_[k]) : std::string_view();
    return {};
}

namespace {

// The pieces of a list joined with any of `separators`, trimmed, empty pieces left out.
std::vector<std::string> splitList(std::string_view s, std::string_view separators) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Running k up to s.size() lets the last piece end at the end of the text without a separator
    // after it. For example, with separators "," the text "a, b,,c" gives a, b and c.
    for (std::size_t k = 0; k <= s.size(); ++k) {
        if (k == s.size() || separators.find(s[k]) != std::string_view::npos) {
            std::string_view piece = trimmed(s.substr(start, k - start));
            if (!piece.empty()) out.emplace_back(piece);
            start = k + 1;
        }
    }
    return out;
}

// The first address of a list joined with commas; a further one is noted as not carried.
void takeUrls(ImportedEntry& e, std::string_view list) {
    const std::vector<std::string> urls = splitList(list, ",");
    if (!urls.empty()) e.web = urls.front();
    // Only the first address is kept. Any further ones add a single note, however many there are.
    if (urls.size() > 1) e.notCarried.emplace_back("further URLs");
}

// The first of a list becomes the genre; further ones are noted as not carried under `what`.
void takeFirstAsGenre(ImportedEntry& e, std::string_view list, const char* what) {
    // Splitting on both commas and semicolons accepts either separator. For example, "Work; Home"
    // gives the genre Work, and what is noted as not carried.
    const std::vector<std::string> items = splitList(list, ",;");
    if (!items.empty()) e.genre = items.front();
    if (items.size() > 1) e.notCarried.emplace_back(what);
}

bool isTrue(std::string_view value) {
    value = trimmed(value);
    // Only these spellings, after trimming spaces and tabs, count as true. Text such as "yes"
    // counts as false.
    return value == "true" || value == "TRUE" || value == "True" || value == "1";
}

void mapChrome(const RowView& f, ImportedEntry& e) {
    e.title = f["name"];
    e.web = f["url"];
    e.login = f["username"];
    e.password = f["password"];
    takeNotes(e, f["note"]);
}

void mapFirefox(const RowView& f, ImportedEntry& e) {
    e.web = f["url"];
    e.login = f["username"];
    e.password = f["password"];
    noteIfPresent(e, f["httpRealm"], "HTTP realm");
    // Firefox times are in milliseconds, so the true flag divides by 1000 before taking the local
    // date.
    e.registered = dateOfUnixTime(f["timeCreated"], true);
    e.updated = dateOfUnixTime(f["timePasswordChanged"], true);
}

void mapBitwarden(const RowView& f, ImportedEntry& e) {
    // A personal vault's export has folders; an organisation's has collections (a list).
    e.genre = f["folder"];
    // The collections list is used only when the folder is empty.
    if (e.genre.empty()) takeFirstAsGenre(e, f["collections"], "further collections");
    // Any type other than "login" marks the entry, including an empty type when the column is
    // missing.
    e.notAPassword = f["type"] != "login";
    e.title = f["name"];
    takeNotes(e, f["notes"]);
    noteIfPresent(e, f["fields"], "custom fields");
    takeUrls(e, f["login_uri"]);
    e.login = f["login_username"];
    e.password = f["login_password"];
    takeOtp(e, f["login_totp"]);
}

void mapKeePassXc(const RowView& f, ImportedEntry& e) {
    // The group path starts with the database's root group, which says nothing.
    const std::string_view group = f["Group"];
    const auto slash = group.find('/');
    // The group path drops its first segment. For example, "Root/Work/Mail" gives "Work/Mail", and
    // a path without a slash, such as "Root", gives no genre.
    e.genre = slash == std::string_view::npos ? std::string_view() : group.substr(slash + 1);
    e.title = f["Title"];
    e.login = f["Username"];
    e.password = f["Password"];
    e.web = f["URL"];
    takeNotes(e, f["Notes"]);
    takeOtp(e, f["TOTP"]);
    e.updated = dateOfIso(f["Last Modified"]);
    e.registered = dateOfIso(f["Created"]);
}

void mapOnePassword(const RowView& f, ImportedEntry& e) {
    e.title = f["Title"];
    e.web = f["Url"];
    e.login = f["Username"];
    e.password = f["Password"];
    takeOtp(e, f["OTPAuth"]);
    // Tags are listed with commas (or semicolons); the first one becomes the genre.
    takeFirstAsGenre(e, f["Tags"], "tags");
    takeNote(e, f["Notes"]);
    // An archived entry is still imported, and its archived state is noted as not carried.
    if (isTrue(f["Archived"])) e.notCarried.emplace_back("archived");
}

void mapLastPass(const RowView& f, ImportedEntry& e) {
    e.web = f["url"];
    // Secure notes are exported with this placeholder address.
    e.notAPassword = trimmed(f["url"]) == "http://sn";
    if (e.notAPassword) e.web.clear();
    e.login = f["username"];
    e.password = f["password"];
    takeOtp(e, f["totp"]);
    takeNote(e, f["extra"]);
    e.title = f["name"];
    // Nested groupings are written with backslashes.
    e.genre = f["grouping"];
    // The replacement happens after the genre is copied, so "Work\Mail" becomes "Work/Mail".
    // Because LastPass is nested, setGenreLast later takes "Mail" as the last group.
    std::replace(e.genre.begin(), e.genre.end(), '\\', '/');
}

void mapProtonPass(const RowView& f, ImportedEntry& e) {
    e.notAPassword = f["type"] != "login";
    e.title = f["name"];
    takeUrls(e, f["url"]);
    e.mail = f["email"];
    // Many sites log in with the mail address; it stands in for an empty user name.
    e.login = f["username"].empty() ? f["email"] : f["username"];
    e.password = f["password"];
    takeNote(e, f["note"]);
    takeOtp(e, f["totp"]);
    // Proton Pass times are in seconds, so the false flag leaves the value undivided.
    e.registered = dateOfUnixTime(f["createTime"], false);
    e.updated = dateOfUnixTime(f["modifyTime"], false);
    e.genre = f["vault"];
}

void mapApple(const RowView& f, ImportedEntry& e) {
    e.title = f["Title"];
    e.web = f["URL"];
    e.login = f["Username"];
    e.password = f["Password"];
    takeNote(e, f["Notes"]);
    takeOtp(e, f["OTPAuth"]);
}

void mapDashlane(const RowView& f, ImportedEntry& e) {
    e.login = f["username"];
    if (!trimmed(f["username2"]).empty() || !trimmed(f["username3"]).empty())
        e.notCarried.emplace_back("further login names");
    e.title = f["title"];
    e.password = f["password"];
    takeNote(e, f["note"]);
    e.web = f["url"];
    e.genre = f["category"];
    // A URI says more than the bare secret (its digits and period).
    takeOtp(e, trimmed(f["otpUrl"]).empty() ? f["otpSecret"] : f["otpUrl"]);
}

// Any other CSV file with a title or address, a user name and a password column: the header
// is read by genericHeader into these names first.
void mapGeneric(const RowView& f, ImportedEntry& e) {
    e.title = f["title"];
    e.web = f["url"];
    e.login = f["username"];
    e.password = f["password"];
    e.mail = f["email"];
    e.genre = f["group"];
    takeNotes(e, f["notes"]);
}

std::vector<FormatInfo> makeFormats() {
    // The order of the add calls here is the order of the table. recognizeHeader replaces its best
    // candidate only when a later format knows strictly more columns, so on a tie the format added
    // earlier is recognised.
    std::vector<FormatInfo> formats;
    const auto add = [&](FormatInfo info) { formats.push_back(std::move(info)); };
    // A Chrome header needs name or url, username and password, plus both marks, name and url. Its
    // file loses genre, dates and one-time password. The mail address goes into the notes, since
    // mail keeps its default of Notes.
    add({.id = Format::Chrome,
         .name = "Chrome",
         .kind = FileKind::Csv,
         .nested = false,
         .columns = {{{"name", "url"}, {"username"}, {"password"}}, {"name", "url"}, {"note"}},
         .mapRow = mapChrome,
         .write = writeChromeCsv,
         .exportName = "Chrome・Edge など (CSV)",
         .suffix = "csv",
         .lostFields = {FieldGenre, FieldRegistered, FieldUpdated, LostOtp},
         .needsFullAddress = true});
    add({.id = Format::Firefox,
         .name = "Firefox",
         .kind = FileKind::Csv,
         .nested = false,
         .columns = {{{"url"}, {"username"}, {"password"}},
                     {"httpRealm", "formActionOrigin"},
                     {"guid", "timeCreated", "timeLastUsed", "timePasswordChanged"}},
         .mapRow = mapFirefox,
         .write = writeFirefoxCsv,
         .exportName = "Firefox (CSV)",
         .suffix = "csv",
         // The title comes back as the web site's host.
         .lostFields = {FieldTitle, FieldMail, FieldGenre, LostNote, LostOtp},
         .mail = MailPlace::Lost,
         .needsFullAddress = true});
    // A Bitwarden header needs type and name as marks on top of its keys. Its writer loses only
    // the two dates.
    add({.id = Format::Bitwarden,
         .name = "Bitwarden",
         .kind = FileKind::Csv,
         .nested = true,
         .columns = {{{"name", "login_uri"}, {"login_username"}, {"login_password"}},
                     {"type", "name"},
                     {"folder", "collections", "favorite", "notes", "fields", "reprompt",
                      "login_uri", "login_totp"}},
         .mapRow = mapBitwarden,
         .write = writeBitwardenCsv,
         .exportName = "Bitwarden (CSV)",
         .suffix = "csv",
         .lostFields = {FieldRegistered, FieldUpdated}});
    // The JSON and XML formats have no columns and no mapRow. recognizeHeader only considers CSV
    // kinds, so it never takes them for a CSV header.
    add({.id = Format::BitwardenJson,
         .name = "Bitwarden (JSON)",
         .kind = FileKind::Json,
         .nested = true,
         .write = writeBitwardenJson,
         .exportName = "Bitwarden (JSON)",
         .suffix = "json"});
    add({.id = Format::KeePassXC,
         .name = "KeePassXC",
         .kind = FileKind::Csv,
         .nested = true,
         .columns = {{{"Title", "URL"}, {"Username"}, {"Password"}},
                     {"Group", "Title"},
                     {"URL", "Notes", "TOTP", "Icon", "Last Modified", "Created"}},
         .mapRow = mapKeePassXc,
         .write = writeKeePassXcCsv,
         .exportName = "KeePassXC (CSV)",
         .suffix = "csv"});
    add({.id = Format::KeePassXml,
         .name = "KeePass 2 (XML)",
         .kind = FileKind::Xml,
         .nested = true,
         .write = writeKeePassXml,
         .exportName = "KeePass 2・KeePassXC (XML)",
         .suffix = "xml"});
    // This format and the ones after it set no writer, so writable() is false for them and
    // exportEntries refuses them.
    add({.id = Format::OnePassword,
         .name = "1Password",
         .kind = FileKind::Csv,
         .nested = false,
         .columns = {{{"Title", "Url"}, {"Username"}, {"Password"}},
                     {"Title", "Url"},
                     {"OTPAuth", "Favorite", "Archived", "Tags", "Notes"}},
         .mapRow = mapOnePassword});
    add({.id = Format::LastPass,
         .name = "LastPass",
         .kind = FileKind::Csv,
         .nested = true,
         .columns = {{{"name", "url"}, {"username"}, {"password"}},
                     {"extra", "grouping"},
                     {"name", "url", "totp", "fav"}},
         .mapRow = mapLastPass});
    add({.id = Format::ProtonPass,
         .name = "Proton Pass",
         .kind = FileKind::Csv,
         .nested = false,
         .columns = {{{"name", "url"}, {"username", "email"}, {"password"}},
                     {"type", "vault"},
                     {"name", "url", "email", "username", "note", "totp", "createTime",
                      "modifyTime"}},
         .mapRow = mapProtonPass});
    add({.id = Format::Apple,
         .name = "Apple",
         .kind = FileKind::Csv,
         .nested = false,
         .columns = {{{"Title", "URL"}, {"Username"}, {"Password"}},
                     {"Title", "URL"},
                     {"Notes", "OTPAuth"}},
         .mapRow = mapApple});
    add({.id = Format::Dashlane,
         .name = "Dashlane",
         .kind = FileKind::Csv,
         .nested = false,
         .columns = {{{"title", "url"}, {"username"}, {"password"}},
                     {"title", "username2"},
                     {"username3", "note", "url", "category", "otpSecret", "otpUrl"}},
         .mapRow = mapDashlane});
    // The marks are empty, so after genericHeader renames the usual column names, the keys alone
    // decide. recognizeHeader tries this format only when no other CSV format matches.
    add({.id = Format::GenericCsv,
         .name = "その他の CSV",
         .kind = FileKind::Csv,
         .nested = false,
         .columns = {{{"title", "url"}, {"username"}, {"password"}},
                     {},
                     {"title", "url", "email", "group", "notes"}},
         .mapRow = mapGeneric});
    return formats;
}

} // namespace

const std::vector<FormatInfo>& allFormats() {
    // The function-local static is built on the first call. Every later call returns the same
    // table, which is what lets formatInfo return references into it.
    static const std::vector<FormatInfo> formats = makeFormats();
    return formats;
}

const FormatInfo& formatInfo(Format format) {
    for (const FormatInfo& info : allFormats())
        if (info.id == format) return info;
    // This throws a logic_error when no entry in the table has the given id.
    throw std::logic_error("a format without an entry in the table");
}

std::string_view formatName(Format format) {
    return formatInfo(format).name;
}

bool isCsvFormat(Format format) {
    return formatInfo(format).isCsv();
}

std::size_t datesNotWritten(Format format, const std::vector<ExportEntry>& entries) {
    const std::vector<int>& lost = formatInfo(format).lostFields;
    // A field counts as carried when it is absent from the format's lostFields. Dates that the
    // file drops anyway are not counted.
    const auto carried = [&](int field) {
        return std::find(lost.begin(), lost.end(), field) == lost.end();
    };
    // An empty date is not counted, but text that dayOf rejects is. For example, "2024/3/5" or
    // "yesterday" both count.
    const auto dropped = [](const std::string& date) { return !date.empty() && !dayOf(date); };
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const ExportEntry& e) {
            // Each entry is counted once, even when both of its dates are dropped.
            return (carried(FieldRegistered) && dropped(e.registered)) ||
                   (carried(FieldUpdated) && dropped(e.updated));
        }));
}

std::string exportEntries(Format format, const std::vector<ExportEntry>& entries) {
    const FormatInfo& info = formatInfo(format);
    // Formats without a writer, such as the import-only ones, throw a logic_error here instead of
    // yielding an empty file.
    if (!info.writable()) throw std::logic_error("a format the program does not write");
    return info.write(entries);
}

} // namespace imports
