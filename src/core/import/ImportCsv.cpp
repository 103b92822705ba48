#include "core/import/ImportCsv.h"

#include "core/import/Export.h"
#include "core/import/Formats.h"
#include "core/import/Wiping.h"

#include "core/text/Cp932.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>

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

std::vector<CsvRow> readCsv(std::string_view text, bool headerWide) {
    std::vector<CsvRow> rows;
    forEachCsvRow(text, headerWide, [&](CsvRow& row) { rows.push_back(std::move(row)); });
    return rows;
}

void forEachCsvRow(std::string_view text, bool headerWide,
                   const std::function<void(CsvRow&)>& onRow) {
    if (text.empty()) return;
    std::size_t rowsRead = 0, headerFields = 0;
    CsvRow row;
    std::string field;
    std::size_t line = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // At a comma: the row has its fields so far, the one the comma ends and one more.
    const auto checkWidth = [&] {
        if (!headerWide) return;
        const std::size_t fields = row.size() + 2;
        if (rowsRead == 0 && fields > MaxColumns)
            throw ImportError("CSV の 1 行目の見出しの項目が多すぎます（" +
                                  std::to_string(MaxColumns) + " 個まで）。",
                              1);
        if (rowsRead > 0 && fields > headerFields)
            throw ImportError("CSV の " + std::to_string(line) +
                                  " 行目に、見出しより多くの項目があります。",
                              line);
    };
    auto endRow = [&] {
        row.push_back(std::move(field));
        field.clear();
        if (rowsRead++ == 0) headerFields = row.size();
        onRow(row);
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
            return;
        }
        char c = text[i++];
        if (c == ',') {
            checkWidth();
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
        if (i >= n) return; // the last row ended with a line break
    }
}

namespace {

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
    // The date where the program runs, as a missing date becomes today's local date.
    const std::time_t seconds = milliseconds ? value / 1000 : value;
    std::tm local{};
    if (seconds > 253402300799 + 86400 || localtime_r(&seconds, &local) == nullptr ||
        local.tm_year + 1900 > 9999)
        return {};
    using namespace std::chrono;
    const sys_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    return dateOfDays(day.time_since_epoch().count());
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
    // There is no year 0: its date is no date, unless a zone moves the time into year 1.
    if (ymd.year() < year{1}) out.clear();

    // A time with a zone ("Z", "+09:00", "-0500", "+09") is a moment: its date is the one
    // where the program runs, as a missing date becomes today's local date. A time without a
    // zone is local already and keeps its own date, as does one that is not understood.
    std::string_view rest = text.size() > 11 ? text.substr(11) : std::string_view();
    auto number = [&](std::size_t at, std::size_t digits, int limit) {
        if (rest.size() < at + digits || !isDigits(rest.substr(at, digits))) return -1;
        const int n = std::stoi(std::string(rest.substr(at, digits)));
        return n <= limit ? n : -1;
    };
    const int hours = number(0, 2, 23);
    const int minutes = number(3, 2, 59);
    if (hours < 0 || minutes < 0 || rest[2] != ':') return out;
    int seconds = 0;
    std::size_t at = 5;
    if (rest.size() > at && rest[at] == ':') {
        seconds = number(at + 1, 2, 60);
        if (seconds < 0) return out;
        at += 3;
        if (rest.size() > at && (rest[at] == '.' || rest[at] == ','))
            for (++at; rest.size() > at && rest[at] >= '0' && rest[at] <= '9';)
                ++at;
    }
    rest.remove_prefix(at);
    int east = 0; // the zone's offset from UTC in seconds
    if (rest == "Z" || rest == "z") {
        east = 0;
    } else if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        const bool colon = rest.size() == 6 && rest[3] == ':';
        const int zoneHours = number(1, 2, 23);
        const int zoneMinutes = rest.size() == 3 ? 0 : number(colon ? 4 : 3, 2, 59);
        if ((rest.size() != 3 && rest.size() != 5 && !colon) || zoneHours < 0 || zoneMinutes < 0)
            return out;
        east = (rest[0] == '-' ? -1 : 1) * (zoneHours * 3600 + zoneMinutes * 60);
    } else {
        return out;
    }
    const std::time_t moment = sys_days{ymd}.time_since_epoch().count() * std::int64_t{86400} +
                               hours * 3600 + minutes * 60 + seconds - east;
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr || local.tm_year + 1900 < 1 ||
        local.tm_year + 1900 > 9999)
        return {};
    const sys_days localDay{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    return dateOfDays(localDay.time_since_epoch().count());
}

void noteIfPresent(ImportedEntry& entry, std::string_view value, const char* what) {
    if (!trimmed(value).empty()) entry.notCarried.emplace_back(what);
}

void takeNote(ImportedEntry& entry, std::string_view notes) {
    // Notes of nothing but spaces and line breaks say nothing.
    if (notes.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
    entry.note = notes;
    entry.notCarried.emplace_back("notes");
}

void takeOtp(ImportedEntry& entry, std::string_view otp) {
    if (trimmed(otp).empty()) return;
    entry.otp = otp;
    entry.notCarried.emplace_back("TOTP");
}

namespace {

std::string dateOfDays(std::int64_t days) {
    return dateOfDay(std::chrono::sys_days{std::chrono::days{days}});
}

bool isDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The usual names of the columns a generic CSV file is read from, as the generic format's
// mapping names them.
struct GenericColumn {
    std::string_view name;
    std::vector<std::string_view> aliases; // compared without regard to ASCII letter case
};

const std::vector<GenericColumn>& genericColumns() {
    static const std::vector<GenericColumn> columns = {
        {"title", {"title", "name", "account", "site", "タイトル", "名前", "サイト名"}},
        {"url",
         {"url", "uri", "login_uri", "website", "web site", "web", "address", "ウェブサイト",
          "web サイト", "アドレス"}},
        {"username",
         {"username", "user name", "user", "login", "login name", "login_username", "userid",
          "user id", "ユーザー名", "ユーザ名", "ログイン名", "ログインid", "id"}},
        {"password", {"password", "pass", "passwd", "login_password", "パスワード"}},
        {"email", {"email", "e-mail", "mail", "email address", "メール", "メールアドレス"}},
        {"group",
         {"group", "folder", "category", "grouping", "グループ", "フォルダー", "ジャンル"}},
        {"notes", {"notes", "note", "memo", "comment", "comments", "extra", "メモ", "備考"}},
    };
    return columns;
}

std::string asciiLower(std::string_view s) {
    std::string out(trimmed(s));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// The header with the columns of usual names renamed as the generic mapping reads them (the
// first column of each name); other columns keep their names.
CsvRow genericHeader(const CsvRow& header) {
    CsvRow out = header;
    for (const GenericColumn& column : genericColumns()) {
        for (std::size_t k = 0; k < header.size(); ++k) {
            const std::string name = asciiLower(header[k]);
            if (std::find(column.aliases.begin(), column.aliases.end(), name) ==
                column.aliases.end())
                continue;
            if (std::find(out.begin(), out.end(), column.name) == out.end()) out[k] = column.name;
            break;
        }
    }
    return out;
}

bool hasColumn(const CsvRow& header, std::string_view name) {
    return std::find(header.begin(), header.end(), name) != header.end();
}

// The key columns of the format that the header lacks (one name per group missing).
std::vector<std::string_view> missingKeys(const CsvColumns& columns, const CsvRow& header) {
    std::vector<std::string_view> missing;
    for (const std::vector<std::string_view>& group : columns.keys)
        if (std::none_of(group.begin(), group.end(),
                         [&](std::string_view name) { return hasColumn(header, name); }))
            missing.push_back(group.front());
    return missing;
}

bool knows(const CsvColumns& columns, std::string_view name) {
    const auto in = [&](const std::vector<std::string_view>& names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    return in(columns.marks) || in(columns.others) ||
           std::any_of(columns.keys.begin(), columns.keys.end(), in);
}

// How the rows of a file are read as a format: its mapping, and the header's columns it
// does not know, named per row that has a value there.
class CsvMapping {
public:
    CsvMapping(Format format, const CsvRow& header)
        : info_(formatInfo(format)),
          header_(format == Format::GenericCsv ? genericHeader(header) : header) {
        for (std::size_t k = 0; k < header_.size(); ++k)
            if (!trimmed(header_[k]).empty() && !knows(info_.columns, header_[k]))
                unknown_.push_back(k);
    }

    const CsvRow& header() const { return header_; }

    ImportedEntry map(const CsvRow& row) const {
        ImportedEntry e;
        info_.mapRow(RowView(header_, row), e);
        for (std::size_t k : unknown_)
            if (k < row.size() && !trimmed(row[k]).empty())
                e.notCarried.push_back(std::string(ColumnPrefix) + header_[k]);
        // An entry needs a title; a row without a name is called after its web site's host.
        if (trimmed(e.title).empty()) e.title = hostOf(e.web);
        setGenreLast(e, info_.nested);
        return e;
    }

private:
    const FormatInfo& info_;
    CsvRow header_;
    std::vector<std::size_t> unknown_;
};

} // namespace

std::optional<Format> recognizeHeader(const CsvRow& header) {
    const FormatInfo* best = nullptr;
    std::size_t bestKnown = 0;
    for (const FormatInfo& info : allFormats()) {
        if (!info.isCsv() || info.id == Format::GenericCsv) continue;
        const CsvColumns& columns = info.columns;
        if (!missingKeys(columns, header).empty() ||
            !std::all_of(columns.marks.begin(), columns.marks.end(),
                         [&](std::string_view name) { return hasColumn(header, name); }))
            continue;
        const std::size_t known = static_cast<std::size_t>(std::count_if(
            header.begin(), header.end(), [&](const std::string& c) { return knows(columns, c); }));
        if (!best || known > bestKnown) {
            best = &info;
            bestKnown = known;
        }
    }
    if (best) return best->id;
    if (missingKeys(formatInfo(Format::GenericCsv).columns, genericHeader(header)).empty())
        return Format::GenericCsv;
    return std::nullopt;
}

std::string mailNote(std::string_view mail) {
    return std::string(MailNotePrefix) + std::string(mail);
}

std::string takeMailNote(std::string_view notes, std::string& mail) {
    // The lines but the mail note's, each as it was: line breaks (CR LF too), empty lines and
    // a line break at the end stay.
    std::string rest;
    bool taken = false, first = true;
    for (std::size_t at = 0;;) {
        const std::size_t end = notes.find('\n', at);
        const std::string_view line =
            notes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        const std::string_view bare = line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
        if (!taken && mail.empty() && bare.starts_with(MailNotePrefix)) {
            mail = bare.substr(MailNotePrefix.size());
            taken = true;
        } else {
            if (!first) rest += '\n';
            rest += line;
            first = false;
        }
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return rest;
}

void takeNotes(ImportedEntry& entry, std::string_view notes) {
    std::string rest = takeMailNote(notes, entry.mail);
    takeNote(entry, rest);
    wipe(rest);
}

namespace {

// Whether a line of `notes` starts as a mail note does.
bool hasMailNoteLine(std::string_view notes) {
    for (std::size_t at = 0; at <= notes.size();) {
        const std::size_t end = notes.find('\n', at);
        if (notes.substr(at).starts_with(MailNotePrefix)) return true;
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return false;
}

} // namespace

std::string notesWithMail(std::string_view mail, std::string_view note) {
    std::string out;
    if (!mail.empty() || hasMailNoteLine(note)) out = mailNote(mail);
    if (!note.empty()) {
        if (!out.empty()) out += '\n';
        out += note;
    }
    return out;
}

void setGenreLast(ImportedEntry& entry, bool nestedGroups) {
    const std::size_t slash = nestedGroups ? entry.genre.rfind('/') : std::string::npos;
    entry.genreLast = slash == std::string::npos ? entry.genre : entry.genre.substr(slash + 1);
}

void wipe(std::string& text) {
    wipeWhole(text);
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

ImportedFile readImportCsv(std::string_view bytes, std::optional<Format> as) {
    if (as && !isCsvFormat(*as))
        throw ImportError("このファイルは CSV ファイルです。" + std::string(formatName(*as)) +
                          " の形式としては読めません。");
    // The decoded text and each row hold passwords: wiped however this ends. Each row is
    // mapped as soon as it is read, so the file's rows are never held all at once.
    std::string text = decodeImportText(bytes);
    const WipedOnExit wipeText(text);
    CsvRow row;
    const WipedOnExit wipeRow(row);

    ImportedFile file{Format::GenericCsv, {}, {}};
    // At most a row per line: one allocation instead of a doubling that holds two copies.
    file.entries.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    std::optional<CsvMapping> mapping;
    bool emptyHeader = false; // a first line with nothing on it
    const auto takeHeader = [&](const CsvRow& header) {
        const std::optional<Format> format = as ? as : recognizeHeader(header);
        if (!format)
            throw ImportError("1 行目の見出しに、タイトルまたは URL、ユーザー名、パスワードの列が"
                              "見つかりません。パスワード管理ソフトやブラウザーが書き出した CSV "
                              "ファイルをそのまま選んでください。",
                              1);
        mapping.emplace(*format, header);
        const std::vector<std::string_view> missing =
            missingKeys(formatInfo(*format).columns, mapping->header());
        if (!missing.empty()) {
            std::string names;
            for (std::string_view name : missing)
                names += std::string(names.empty() ? "" : "、") + "「" + std::string(name) + "」";
            throw ImportError("このファイルの見出しには、" + std::string(formatName(*format)) +
                                  " の形式に要る列 " + names + " がありません。",
                              1);
        }
        file.format = *format;
    };
    forEachCsvRow(text, true, [&](CsvRow& read) {
        row = std::move(read);
        const bool emptyLine = row.size() == 1 && row[0].empty();
        if (!mapping && !emptyHeader) {
            if (emptyLine)
                emptyHeader = true;
            else
                takeHeader(row);
            return;
        }
        if (!mapping) takeHeader({""}); // refused: rows under an empty first line
        if (!emptyLine) file.entries.push_back(mapping->map(row));
        for (std::string& field : row)
            wipe(field);
    });
    if (!mapping) throw ImportError("ファイルが空です。");
    return file;
}

} // namespace imports
