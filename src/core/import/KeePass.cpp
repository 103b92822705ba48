#include "core/import/KeePass.h"

#include "core/import/Wiping.h"
#include "core/otp/Totp.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include <expat.h>
#include <sodium.h>

namespace imports {

namespace {

// ---- times ----

// KDBX 4 writes a time as base64 of a little-endian int64: seconds since 0001-01-01 00:00 UTC.
// Its local date, empty outside the years 1 to 9999.
std::string dateOfKdbxTime(std::string_view text) {
    unsigned char bin[8];
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(bin, sizeof bin, text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != sizeof bin || end != text.data() + text.size())
        return {};
    std::uint64_t seconds = 0;
    for (int k = 7; k >= 0; --k)
        seconds = seconds << 8 | bin[k];
    constexpr std::uint64_t lastDay = 3652058; // 9999/12/31, counted from 0001/01/01
    if (seconds / 86400 > lastDay) return {};  // also every negative int64
    // The date where the program runs, as for the other formats' times.
    constexpr std::int64_t unixEpoch = 62135596800; // 1970-01-01, counted from 0001-01-01
    const std::time_t moment = static_cast<std::int64_t>(seconds) - unixEpoch;
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr || local.tm_year + 1900 < 1 ||
        local.tm_year + 1900 > 9999)
        return {};
    using namespace std::chrono;
    return dateOfDay(sys_days{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday});
}

std::string dateOfTime(std::string_view text) {
    text = trimmed(text);
    if (std::string date = dateOfIso(text); !date.empty()) return date;
    return dateOfKdbxTime(text);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

bool startsNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsNoCase(s.substr(0, prefix.size()), prefix);
}

// The string fields KeePass 2 (TimeOtp-*, HmacOtp-*), KeePassXC (otp, and before it
// "TOTP Seed" / "TOTP Settings") and the plug-ins keep one-time password keys in.
bool isOtpKey(std::string_view key) {
    return equalsNoCase(key, "otp") || equalsNoCase(key, "totp") || startsNoCase(key, "TOTP ") ||
           startsNoCase(key, "TimeOtp-") || startsNoCase(key, "HmacOtp-");
}

// ---- reading ----

// What an open element is to the reader; the leaf roles collect their text.
enum class Role {
    Other,
    Group,
    GroupName,
    GroupUuid,
    Entry,
    EntryUuid,
    String,
    StringKey,
    StringValue,
    CreationTime,
    ModificationTime,
    Tags,
    RecycleBinEnabled,
    RecycleBinUuid,
};

bool collectsText(Role role) {
    return role == Role::GroupName || role == Role::GroupUuid || role == Role::EntryUuid ||
           role == Role::StringKey || role == Role::StringValue || role == Role::CreationTime ||
           role == Role::ModificationTime || role == Role::Tags ||
           role == Role::RecycleBinEnabled || role == Role::RecycleBinUuid;
}

struct GroupRecord {
    std::size_t parent; // None for a top group (the database's root group)
    std::string name;
    std::string uuid;
};

// The string fields of an entry that hold its one-time password, by the name they have in
// KeePassXC (otp; before it "TOTP Seed" and "TOTP Settings") and KeePass 2 (TimeOtp-*).
enum OtpField {
    OtpUri,       // otp: an otpauth:// URI, or KeeOtp's "key=...&step=...&size=..."
    OtpSeed,      // TOTP Seed: base32
    OtpSettings,  // TOTP Settings: "period;digits", digits "S" for Steam's codes
    OtpSecret,    // TimeOtp-Secret: the key's bytes as UTF-8 text
    OtpHex,       // TimeOtp-Secret-Hex
    OtpBase32,    // TimeOtp-Secret-Base32
    OtpBase64,    // TimeOtp-Secret-Base64
    OtpLength,    // TimeOtp-Length: digits
    OtpPeriod,    // TimeOtp-Period: seconds
    OtpAlgorithm, // TimeOtp-Algorithm: HMAC-SHA-1, HMAC-SHA-256, HMAC-SHA-512
    OtpFieldCount
};

constexpr std::string_view OtpFieldNames[OtpFieldCount] = {
    "otp",
    "TOTP Seed",
    "TOTP Settings",
    "TimeOtp-Secret",
    "TimeOtp-Secret-Hex",
    "TimeOtp-Secret-Base32",
    "TimeOtp-Secret-Base64",
    "TimeOtp-Length",
    "TimeOtp-Period",
    "TimeOtp-Algorithm",
};

struct EntryRecord {
    std::size_t group;
    ImportedEntry entry;
    std::string notes;
    std::string uuid; // as field references write it: 32 hexadecimal digits, upper case
    std::size_t historyVersions = 0;
    bool otp = false;
    std::string otpFields[OtpFieldCount];
    bool customFields = false;
    bool attachments = false;
    bool tags = false;
    bool unresolvedReference = false;

    // Overwrites every text, also those moved out (a short one stays in the object).
    void wipe() {
        for (std::string* s : {&entry.title, &entry.login, &entry.password, &entry.web, &entry.mail,
                               &entry.genre, &entry.genreLast, &entry.note, &entry.otp, &notes})
            wipeWhole(*s);
        for (std::string& s : otpFields)
            wipeWhole(s);
    }
};

// ---- one-time passwords ----

// The whole number `text` when it lies from `low` to `high`.
std::optional<int> numberIn(std::string_view text, int low, int high) {
    text = trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        return std::nullopt;
    return value;
}

// The otpauth URI of a key and its settings as the fields write them (an empty one takes the
// default); empty for settings that no code the program computes has (7 digits, a period of
// hours). The key is wiped.
std::string otpUri(std::string& key, std::string_view digits, std::string_view period,
                   totp::Algorithm algorithm) {
    totp::Secret secret;
    secret.key.swap(key);
    secret.algorithm = algorithm;
    const std::optional<int> d = trimmed(digits).empty() ? 6 : numberIn(digits, 6, 8);
    const std::optional<int> p = trimmed(period).empty() ? 30 : numberIn(period, 1, 3600);
    std::string uri;
    if (d && *d != 7 && p && !secret.key.empty()) {
        secret.digits = *d;
        secret.period = *p;
        uri = totp::uriOf(secret, "");
    }
    wipeWhole(secret.key);
    return uri;
}

// A base32 key's bytes; nullopt when it is not base32.
std::optional<std::string> base32Key(std::string_view text) {
    try {
        return totp::decodeBase32(text);
    } catch (const totp::Invalid&) {
        return std::nullopt;
    }
}

std::string hexKey(std::string_view text) {
    text = trimmed(text);
    std::string key;
    if (text.size() % 2 != 0) return key;
    for (std::size_t k = 0; k < text.size(); k += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + k, text.data() + k + 2, value, 16);
        if (error != std::errc() || end != text.data() + k + 2) {
            wipeWhole(key);
            return key;
        }
        key += static_cast<char>(value);
    }
    return key;
}

std::string base64Key(std::string_view text) {
    text = trimmed(text);
    std::string key(text.size(), '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        length = 0;
    key.resize(length);
    return key;
}

// The value of `name` in a query "a=1&b=2" (letter case of the name ignored).
std::string_view queryValue(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos && equalsNoCase(trimmed(pair.substr(0, eq)), name))
            return pair.substr(eq + 1);
    }
    return {};
}

// The one-time password of an entry's fields as ImportedEntry::otp holds it: an otpauth URI,
// or a secret as the file has it where it is not base32 (totp::parse then says why it cannot
// be used); empty for codes the program does not compute (Steam's, HOTP) and settings it does
// not know.
std::string otpOf(const std::string (&fields)[OtpFieldCount]) {
    const std::string_view uri = trimmed(fields[OtpUri]);
    if (!uri.empty()) {
        if (startsNoCase(uri, "otpauth://") || uri.find('=') == std::string_view::npos)
            return std::string(uri); // a URI or a bare secret
        // KeeOtp's form: key=BASE32&type=totp&size=6&step=30&otpHashMode=Sha256
        const std::string_view type = trimmed(queryValue(uri, "type"));
        const std::string_view mode = trimmed(queryValue(uri, "otpHashMode"));
        const std::optional<totp::Algorithm> algorithm =
            mode.empty() || equalsNoCase(mode, "Sha1") ? std::optional(totp::Algorithm::Sha1)
            : equalsNoCase(mode, "Sha256")             ? std::optional(totp::Algorithm::Sha256)
            : equalsNoCase(mode, "Sha512")             ? std::optional(totp::Algorithm::Sha512)
                                                       : std::nullopt;
        if ((!type.empty() && !equalsNoCase(type, "totp")) || !algorithm) return {};
        const std::string_view text = queryValue(uri, "key");
        std::optional<std::string> key = base32Key(text);
        if (!key) return std::string(text);
        return otpUri(*key, queryValue(uri, "size"), queryValue(uri, "step"), *algorithm);
    }
    if (!trimmed(fields[OtpSeed]).empty()) {
        const std::string_view settings = fields[OtpSettings];
        const std::size_t semicolon = settings.find(';');
        const std::string_view period = settings.substr(0, semicolon);
        const std::string_view rest = semicolon == std::string_view::npos
                                          ? std::string_view()
                                          : settings.substr(semicolon + 1);
        const std::string_view digits = rest.substr(0, rest.find(';'));
        if (equalsNoCase(trimmed(digits), "S")) return {}; // Steam's codes
        std::optional<std::string> key = base32Key(fields[OtpSeed]);
        if (!key) return fields[OtpSeed];
        return otpUri(*key, digits, period, totp::Algorithm::Sha1);
    }
    std::string key;
    if (!fields[OtpBase32].empty()) {
        std::optional<std::string> decoded = base32Key(fields[OtpBase32]);
        if (!decoded) return fields[OtpBase32];
        key.swap(*decoded);
    } else if (!fields[OtpSecret].empty()) {
        key = fields[OtpSecret];
    } else if (!fields[OtpHex].empty()) {
        key = hexKey(fields[OtpHex]);
    } else if (!fields[OtpBase64].empty()) {
        key = base64Key(fields[OtpBase64]);
    }
    const std::string_view name = trimmed(fields[OtpAlgorithm]);
    const std::optional<totp::Algorithm> algorithm =
        name.empty() || equalsNoCase(name, "HMAC-SHA-1") ? std::optional(totp::Algorithm::Sha1)
        : equalsNoCase(name, "HMAC-SHA-256")             ? std::optional(totp::Algorithm::Sha256)
        : equalsNoCase(name, "HMAC-SHA-512")             ? std::optional(totp::Algorithm::Sha512)
                                                         : std::nullopt;
    if (!algorithm) {
        wipeWhole(key);
        return {};
    }
    return otpUri(key, fields[OtpLength], fields[OtpPeriod], *algorithm);
}

// The entries as read; the list's memory is wiped when it grows and at the end.
using Records = std::vector<EntryRecord, WipingAllocator<EntryRecord>>;

constexpr std::size_t None = static_cast<std::size_t>(-1);
constexpr std::size_t npos = std::string_view::npos;

// The hexadecimal form of a UUID that the XML holds in base64; empty when it is none.
std::string hexUuid(std::string_view base64) {
    unsigned char bin[16];
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(bin, sizeof bin, base64.data(), base64.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != sizeof bin || end != base64.data() + base64.size())
        return {};
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char b : bin) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// ---- field references ----

// KeePass writes a field that shows another entry's field as {REF:<wanted>@<search>:<text>}:
// the wanted field of the first entry whose search field is the text. The fields by letter:
// T title, U user name, P password, A address, N notes, I UUID (hexadecimal).
constexpr std::string_view ReferenceFields = "TUPANI";

// Deeper than any real chain of references; references that refer to each other end here.
constexpr int MaxReferenceDepth = 10;

// What resolving may read and write in all (so that references that multiply, each naming a
// field full of references, end): this much more than the file.
constexpr std::size_t ReferenceBytesPerFileByte = 4;
constexpr std::size_t ReferenceBytesBeyondFile = 16 << 20;

// Where "{REF:" (in any letter case) starts in `s` from `from` on.
std::size_t findReference(std::string_view s, std::size_t from = 0) {
    for (std::size_t at = s.find('{', from); at != npos; at = s.find('{', at + 1))
        if (startsNoCase(s.substr(at), "{REF:")) return at;
    return npos;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

class References {
public:
    References(const Records& records, std::size_t budget) : records_(records), budget_(budget) {}

    // The text with every reference in it replaced by the field it names; nullopt when one
    // cannot be resolved (no such entry, a form not understood, too deep, too much).
    std::optional<SecretString> resolve(std::string_view text, int depth = 0) {
        if (depth > MaxReferenceDepth || !spend(text.size())) return std::nullopt;
        SecretString out;
        std::size_t done = 0;
        for (std::size_t at = findReference(text); at != npos; at = findReference(text, done)) {
            out.append(text.substr(done, at - done));
            const std::size_t close = text.find('}', at);
            if (close == npos) return std::nullopt;
            const std::string_view inner = text.substr(at + 5, close - at - 5); // W@S:text
            if (inner.size() < 4 || inner[1] != '@' || inner[3] != ':') return std::nullopt;
            const char wanted = upper(inner[0]);
            const char search = upper(inner[2]);
            if (ReferenceFields.find(wanted) == npos || ReferenceFields.find(search) == npos)
                return std::nullopt;
            const EntryRecord* target = find(search, inner.substr(4));
            if (target == nullptr) return std::nullopt;
            const std::optional<SecretString> value = resolve(field(*target, wanted), depth + 1);
            if (!value || !spend(value->size())) return std::nullopt;
            out += *value;
            done = close + 1;
        }
        out.append(text.substr(done));
        return out;
    }

private:
    const Records& records_;
    std::size_t budget_;
    // Per search field, its text -> the first entry with it; made when first needed.
    std::optional<std::unordered_map<std::string_view, const EntryRecord*>>
        index_[ReferenceFields.size()];

    bool spend(std::size_t bytes) {
        if (bytes > budget_) {
            budget_ = 0;
            return false;
        }
        budget_ -= bytes;
        return true;
    }

    static std::string_view field(const EntryRecord& r, char letter) {
        switch (letter) {
        case 'T':
            return r.entry.title;
        case 'U':
            return r.entry.login;
        case 'P':
            return r.entry.password;
        case 'A':
            return r.entry.web;
        case 'N':
            return r.notes;
        default:
            return r.uuid;
        }
    }

    const EntryRecord* find(char letter, std::string_view text) {
        auto& index = index_[ReferenceFields.find(letter)];
        if (!index) {
            index.emplace();
            for (const EntryRecord& r : records_)
                if (letter != 'I' || !r.uuid.empty()) index->emplace(field(r, letter), &r);
        }
        SecretString key(text);
        if (letter == 'I') std::transform(key.begin(), key.end(), key.begin(), upper);
        const auto found = index->find(key);
        return found == index->end() ? nullptr : found->second;
    }
};

// Groups nested deeper than this (the database's root group counted) are refused: no export
// nests so deep, and every entry carries the whole path of names above it as its genre.
constexpr std::size_t MaxGroupDepth = 64;

// The genres of all entries together, each a copy of its group's path, may take this much
// more than the file: a long group name over many entries is refused, not copied into each.
constexpr std::size_t GenreBytesPerFileByte = 8;
constexpr std::size_t GenreBytesBeyondFile = 1 << 20;

const std::string ExportHint =
    "KeePass 2 または KeePassXC で XML 形式にエクスポートしたファイルを選んでください。";

class XmlReader {
public:
    XmlReader(XML_Parser parser, std::size_t fileSize) : parser_(parser), fileSize_(fileSize) {
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &XmlReader::onStart, &XmlReader::onEnd);
        XML_SetCharacterDataHandler(parser_, &XmlReader::onText);
        XML_SetStartDoctypeDeclHandler(parser_, &XmlReader::onDoctype);
        XML_SetEntityDeclHandler(parser_, &XmlReader::onEntity);
    }
    ~XmlReader() {
        wipeWhole(text_);
        wipeWhole(key_);
        wipeWhole(value_);
        for (EntryRecord& r : records_)
            r.wipe();
    }
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    ImportedFile read(std::string_view bytes) {
        // XML_Parse takes an int length: the bytes go in pieces.
        constexpr std::size_t Piece = 1 << 20;
        std::size_t at = 0;
        do {
            const std::size_t n = std::min(Piece, bytes.size() - at);
            const bool last = at + n == bytes.size();
            if (XML_Parse(parser_, bytes.data() + at, static_cast<int>(n), last) ==
                XML_STATUS_ERROR)
                fail();
            at += n;
        } while (at < bytes.size());
        return file();
    }

private:
    XML_Parser parser_;
    std::size_t fileSize_;
    std::vector<Role> roles_;        // of the open elements, the root first
    std::vector<std::string> names_; // of the open elements
    std::string parentName_;         // the innermost open element's name
    SecretString text_;              // the text of a leaf role
    bool sawRoot_ = false;
    std::optional<ImportError> error_;
    std::exception_ptr exception_;

    std::vector<GroupRecord> groups_;
    std::vector<std::size_t> openGroups_; // indexes into groups_
    std::vector<std::size_t> groupDepths_;
    Records records_;
    EntryRecord* entry_ = nullptr; // the one being read, the last of records_
    std::size_t entryDepth_ = 0;
    SecretString key_, value_;
    bool recycleBinEnabled_ = true; // KeePass's default when Meta does not say
    std::string recycleBinUuid_;

    std::size_t line() const { return XML_GetCurrentLineNumber(parser_); }

    void stop(std::string message) {
        if (!error_ && !exception_) error_.emplace(std::move(message), line());
        XML_StopParser(parser_, XML_FALSE);
    }

    [[noreturn]] void fail() {
        if (exception_) std::rethrow_exception(exception_);
        if (error_) throw *error_;
        const XML_Error code = XML_GetErrorCode(parser_);
        const std::size_t at = line();
        const std::string where = std::to_string(at) + " 行目";
        const std::string error = XML_ErrorString(code);
        const std::string detail = "（詳細: " + error + "）";
        const std::string whereAndDetail = "（" + where + "、詳細: " + error + "）";
        switch (code) {
        case XML_ERROR_NO_ELEMENTS:
            if (!sawRoot_) throw ImportError("XML の要素がひとつもありません。" + ExportHint, at);
            [[fallthrough]];
        case XML_ERROR_UNCLOSED_TOKEN:
        case XML_ERROR_PARTIAL_CHAR:
        case XML_ERROR_UNCLOSED_CDATA_SECTION:
            throw ImportError("ファイルが途中で終わっています（" + where +
                                  "まで）。書き出しが最後まで終わったファイルを選んでください。",
                              at);
        case XML_ERROR_UNKNOWN_ENCODING:
        case XML_ERROR_INCORRECT_ENCODING:
            throw ImportError("XML 宣言の文字コードでは読めません" + whereAndDetail +
                                  "。UTF-8 で書き出したファイルを選んでください。",
                              at);
        default:
            if (!sawRoot_)
                throw ImportError(
                    "XML ファイルとして読めません" + whereAndDetail + "。" + ExportHint, at);
            throw ImportError(
                "XML の " + where + "に誤りがあります" + detail + "。ファイルが壊れています。", at);
        }
    }

    // Handlers: nothing may leave them by an exception (expat is C).
    template <typename F> static void guarded(void* self, F&& f) {
        auto* reader = static_cast<XmlReader*>(self);
        if (reader->error_ || reader->exception_) return;
        try {
            f(*reader);
        } catch (...) {
            reader->exception_ = std::current_exception();
            XML_StopParser(reader->parser_, XML_FALSE);
        }
    }

    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        guarded(self, [&](XmlReader& r) { r.start(name, attributes); });
    }
    static void XMLCALL onEnd(void* self, const XML_Char*) {
        guarded(self, [&](XmlReader& r) { r.end(); });
    }
    static void XMLCALL onText(void* self, const XML_Char* s, int length) {
        guarded(self, [&](XmlReader& r) {
            if (!r.roles_.empty() && collectsText(r.roles_.back()))
                r.text_.append(s, static_cast<std::size_t>(length));
        });
    }
    static void XMLCALL onDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*,
                                  int) {
        guarded(self, [](XmlReader& r) {
            r.stop("文書型宣言（<!DOCTYPE>）のある XML は読み込みません。KeePass や KeePassXC "
                   "のエクスポートには文書型宣言はありません。");
        });
    }
    static void XMLCALL onEntity(void* self, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
        guarded(self, [](XmlReader& r) {
            r.stop("実体宣言（<!ENTITY>）のある XML は読み込みません。KeePass や KeePassXC "
                   "のエクスポートには実体宣言はありません。");
        });
    }

    // The role of the element `name` opened at depth `depth` (the root at 0), under roles_; an
    // attachment is noted on the way.
    Role roleOf(std::string_view name, std::size_t depth) {
        if (depth == 2 && roles_[1] == Role::Other && parentName_ == "Meta") {
            if (name == "RecycleBinEnabled") return Role::RecycleBinEnabled;
            if (name == "RecycleBinUUID") return Role::RecycleBinUuid;
            return Role::Other;
        }
        if (entry_) {
            const std::size_t below = depth - entryDepth_;
            const Role parent = roles_.back();
            if (below == 1) {
                if (name == "String") return Role::String;
                if (name == "Tags") return Role::Tags;
                if (name == "UUID") return Role::EntryUuid;
                if (name == "Binary") entry_->attachments = true;
                return Role::Other;
            }
            if (below == 2 && parent == Role::String) {
                if (name == "Key") return Role::StringKey;
                if (name == "Value") return Role::StringValue;
            }
            if (below == 2 && parentName_ == "Times") {
                if (name == "CreationTime") return Role::CreationTime;
                if (name == "LastModificationTime") return Role::ModificationTime;
            }
            if (below == 2 && parentName_ == "History" && name == "Entry")
                ++entry_->historyVersions;
            return Role::Other;
        }
        const bool inGroup = !groupDepths_.empty() && groupDepths_.back() + 1 == depth;
        const bool underRoot = depth == 2 && parentName_ == "Root";
        if (name == "Group" && (inGroup || underRoot)) return Role::Group;
        if (inGroup) {
            if (name == "Entry") return Role::Entry;
            if (name == "Name") return Role::GroupName;
            if (name == "UUID") return Role::GroupUuid;
        }
        return Role::Other;
    }

    void start(std::string_view name, const XML_Char** attributes) {
        const std::size_t depth = roles_.size();
        if (depth == 0) {
            if (name != "KeePassFile") {
                stop("KeePass の XML ファイルではありません（最上位の要素が KeePassFile ではなく " +
                     std::string(name) + " です）。" + ExportHint);
                return;
            }
            sawRoot_ = true;
        }
        const Role role = depth == 0 ? Role::Other : roleOf(name, depth);
        switch (role) {
        case Role::Group:
            if (openGroups_.size() == MaxGroupDepth)
                return stop(
                    "XML の " + std::to_string(line()) +
                    " 行目でグループの入れ子が深くなりすぎています（" +
                    std::to_string(MaxGroupDepth) +
                    " 段まで）。KeePass や KeePassXC が書き出したファイルではないようです。");
            groups_.push_back({openGroups_.empty() ? None : openGroups_.back(), {}, {}});
            openGroups_.push_back(groups_.size() - 1);
            groupDepths_.push_back(depth);
            break;
        case Role::Entry:
            entry_ = &records_.emplace_back();
            entry_->group = openGroups_.back();
            entryDepth_ = depth;
            break;
        case Role::String:
            key_.clear();
            value_.clear();
            break;
        case Role::StringValue:
            for (const XML_Char** a = attributes; a[0]; a += 2)
                if (std::string_view(a[0]) == "Protected" && equalsNoCase(trimmed(a[1]), "true"))
                    return stop(std::to_string(line()) +
                                " 行目の値が暗号化されたままで、読めません。これはデータベースの"
                                "中身で、エクスポートではありません。" +
                                ExportHint);
            break;
        default:
            break;
        }
        roles_.push_back(role);
        names_.emplace_back(name);
        parentName_ = name;
        text_.clear();
    }

    void end() {
        const Role role = roles_.back();
        roles_.pop_back();
        names_.pop_back();
        parentName_ = names_.empty() ? std::string() : names_.back();
        switch (role) {
        case Role::Group:
            openGroups_.pop_back();
            groupDepths_.pop_back();
            break;
        case Role::GroupName:
            groups_[openGroups_.back()].name.assign(text_.data(), text_.size());
            break;
        case Role::GroupUuid:
            groups_[openGroups_.back()].uuid = trimmed(text_);
            break;
        case Role::Entry:
            entry_ = nullptr;
            break;
        case Role::EntryUuid:
            entry_->uuid = hexUuid(trimmed(text_));
            break;
        case Role::StringKey:
            key_ = std::move(text_);
            break;
        case Role::StringValue:
            value_ = std::move(text_);
            break;
        case Role::String:
            takeString();
            break;
        case Role::CreationTime:
            entry_->entry.registered = dateOfTime(text_);
            break;
        case Role::ModificationTime:
            entry_->entry.updated = dateOfTime(text_);
            break;
        case Role::Tags:
            if (!trimmed(text_).empty()) entry_->tags = true;
            break;
        case Role::RecycleBinEnabled:
            recycleBinEnabled_ = equalsNoCase(trimmed(text_), "true");
            break;
        case Role::RecycleBinUuid:
            recycleBinUuid_ = trimmed(text_);
            break;
        default:
            break;
        }
        text_.clear();
    }

    void takeString() {
        ImportedEntry& e = entry_->entry;
        auto take = [&](std::string& field) { field.assign(value_.data(), value_.size()); };
        if (key_ == "Title")
            take(e.title);
        else if (key_ == "UserName")
            take(e.login);
        else if (key_ == "Password")
            take(e.password);
        else if (key_ == "URL")
            take(e.web);
        else if (key_ == "Notes")
            take(entry_->notes);
        else if (trimmed(value_).empty())
            return;
        else if (isOtpKey(key_))
            takeOtpField();
        else
            entry_->customFields = true;
    }

    void takeOtpField() {
        entry_->otp = true;
        for (int f = 0; f < OtpFieldCount; ++f)
            if (equalsNoCase(key_, OtpFieldNames[f]))
                entry_->otpFields[f].assign(value_.data(), value_.size());
    }

    // Per group, whether it is the recycle bin or in it. A group comes after its parent.
    std::vector<bool> recycleBinGroups() const {
        std::vector<bool> in(groups_.size(), false);
        if (!recycleBinEnabled_ || recycleBinUuid_.empty() ||
            recycleBinUuid_ == "AAAAAAAAAAAAAAAAAAAAAA==") // the zero UUID: no recycle bin
            return in;
        for (std::size_t g = 0; g < groups_.size(); ++g)
            in[g] = groups_[g].uuid == recycleBinUuid_ ||
                    (groups_[g].parent != None && in[groups_[g].parent]);
        return in;
    }

    // Per group, the length of its genre: the names below the root group joined by "/".
    std::vector<std::size_t> genreLengths() const {
        std::vector<std::size_t> length(groups_.size(), 0);
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            const std::size_t parent = groups_[g].parent;
            if (parent == None) continue; // the root group names no genre
            length[g] = length[parent] + (groups_[parent].parent != None) + groups_[g].name.size();
        }
        return length;
    }

    std::string genreOf(std::size_t group, std::size_t length) const {
        std::string genre(length, '/');
        for (; group != None && groups_[group].parent != None; group = groups_[group].parent) {
            const std::string& name = groups_[group].name;
            length -= name.size();
            genre.replace(length, name.size(), name);
            if (length != 0) --length; // the "/" before it
        }
        return genre;
    }

    // Resolves the field references of the entries that are read. Every reference reads the
    // fields as the file has them, so the new values are set only at the end.
    void resolveReferences(const std::vector<bool>& inRecycleBin) {
        struct Change {
            EntryRecord* record;
            std::string* field;
            std::optional<SecretString> value;
        };
        std::vector<Change, WipingAllocator<Change>> changes;
        References references(records_,
                              ReferenceBytesBeyondFile + ReferenceBytesPerFileByte * fileSize_);
        for (EntryRecord& r : records_) {
            if (inRecycleBin[r.group]) continue;
            for (std::string* f :
                 {&r.entry.title, &r.entry.login, &r.entry.password, &r.entry.web, &r.notes})
                if (findReference(*f) != npos) changes.push_back({&r, f, references.resolve(*f)});
        }
        for (Change& c : changes) {
            // A value that reads as a reference once put together would be taken for one the
            // next time it is read: it counts as unresolved too.
            if (c.value && findReference(*c.value) == npos) {
                c.field->assign(c.value->data(), c.value->size());
            } else {
                c.field->clear();
                c.record->unresolvedReference = true;
            }
        }
    }

    ImportedFile file() {
        ImportedFile file{Format::KeePassXml, {}, {}};
        const std::vector<bool> inRecycleBin = recycleBinGroups();
        const std::vector<std::size_t> genreLength = genreLengths();
        std::size_t genreBytes = 0;
        for (const EntryRecord& r : records_)
            if (!inRecycleBin[r.group]) genreBytes += genreLength[r.group];
        if (genreBytes > GenreBytesPerFileByte * fileSize_ + GenreBytesBeyondFile)
            throw ImportError("グループ名が長すぎて、項目ごとのジャンルにするとファイルの何倍もの"
                              "大きさになるため、読み込めません。KeePass や KeePassXC が書き出した"
                              "ファイルではないようです。");
        resolveReferences(inRecycleBin);
        std::vector<ImportedEntry>& out = file.entries;
        const std::size_t binned = static_cast<std::size_t>(
            std::count_if(records_.begin(), records_.end(),
                          [&](const EntryRecord& r) { return inRecycleBin[r.group]; }));
        out.reserve(records_.size() - binned); // a list that grows would leave copies behind
        std::size_t oldVersions = 0;
        for (EntryRecord& r : records_) {
            if (inRecycleBin[r.group]) continue;
            oldVersions += r.historyVersions;
            ImportedEntry& e = out.emplace_back(std::move(r.entry));
            takeNotes(e, r.notes);
            if (r.otp) {
                e.otp = otpOf(r.otpFields);
                e.notCarried.emplace_back("TOTP");
            }
            if (r.customFields) e.notCarried.emplace_back("custom fields");
            if (r.attachments) e.notCarried.emplace_back("attachments");
            if (r.tags) e.notCarried.emplace_back("tags");
            if (r.unresolvedReference) e.notCarried.emplace_back("field reference");
            if (trimmed(e.title).empty()) e.title = hostOf(e.web);
            e.genre = genreOf(r.group, genreLength[r.group]);
            setGenreLast(e, true);
        }
        if (binned != 0)
            file.remarks.push_back("ごみ箱の " + std::to_string(binned) + " 件は読み込みません。");
        if (oldVersions != 0)
            file.remarks.push_back("履歴にある古い版 " + std::to_string(oldVersions) +
                                   " 件は読み込みません。");
        return file;
    }
};

// Expat's memory (the file's bytes it copies in, the text it decodes) is wiped when given
// back. Each block keeps its size in front of it.
struct alignas(std::max_align_t) BlockHead {
    std::size_t size;
};

void* wipingMalloc(std::size_t size) {
    auto* head = static_cast<BlockHead*>(std::malloc(sizeof(BlockHead) + size));
    if (head == nullptr) return nullptr;
    head->size = size;
    return head + 1;
}

void wipingFree(void* block) {
    if (block == nullptr) return;
    BlockHead* head = static_cast<BlockHead*>(block) - 1;
    sodium_memzero(block, head->size);
    std::free(head);
}

void* wipingRealloc(void* block, std::size_t size) {
    if (block == nullptr) return wipingMalloc(size);
    void* moved = wipingMalloc(size);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, std::min(size, (static_cast<BlockHead*>(block) - 1)->size));
    wipingFree(block);
    return moved;
}

const XML_Memory_Handling_Suite WipingMemory = {wipingMalloc, wipingRealloc, wipingFree};

struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

// ---- writing ----

// The fields of an entry with their names in the program's words, for messages.
struct NamedField {
    const char* name;
    const std::string* value;
};

std::vector<NamedField> namedFields(const ExportEntry& e) {
    return {{"タイトル", &e.title},      {"ログイン名", &e.login},
            {"パスワード", &e.password}, {"URL", &e.web},
            {"メールアドレス", &e.mail}, {"ジャンル", &e.genre},
            {"登録日", &e.registered},   {"更新日", &e.updated},
            {"メモ", &e.note},           {"ワンタイムパスワード", &e.otp}};
}

// The title as a message can show it: control characters become "?".
std::string shownTitle(const std::string& title) {
    std::string out = title;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return out;
}

// Whether XML 1.0 can hold every character: no C0 control but tab, LF and CR, no U+FFFE or
// U+FFFF, valid UTF-8.
bool xmlCanHold(std::string_view s) {
    for (std::size_t k = 0; k < s.size(); ++k) {
        const auto c = static_cast<unsigned char>(s[k]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
        if (c == 0xEF && k + 2 < s.size() && s[k + 1] == '\xBF' &&
            (s[k + 2] == '\xBE' || s[k + 2] == '\xBF'))
            return false;
    }
    return isValidUtf8(s);
}

// The mail address goes into the notes as one line; a line break in it would split it.
void checkMail(const ExportEntry& e) {
    if (e.mail.find_first_of("\r\n") != std::string::npos)
        throw ImportError("「" + shownTitle(e.title) +
                          "」のメールアドレスに改行があるため、書き出せません。");
}

void checkStorable(const ExportEntry& e) {
    for (const NamedField& f : namedFields(e))
        if (!xmlCanHold(*f.value))
            throw ImportError("「" + shownTitle(e.title) + "」の" + f.name +
                              "に、XML ファイルに書き込めない文字（制御文字など）があります。"
                              "その文字を取り除いてから書き出してください。");
    checkMail(e);
}

// Element text: the five markup characters as references, CR as a character reference (a
// parser would turn a CR as it is into LF).
void appendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
}

std::string randomUuid() {
    if (sodium_init() < 0) throw std::runtime_error("乱数を初期化できません。");
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char text[sodium_base64_ENCODED_LEN(16, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_ORIGINAL);
    return text;
}

struct GroupNode {
    std::string name;
    std::vector<std::size_t> entries;         // indexes of the entries
    std::vector<std::size_t> children;        // indexes of the nodes, in order of appearance
    std::map<std::string, std::size_t> named; // child name -> node index
};

std::vector<GroupNode> groupTree(const std::vector<ExportEntry>& entries) {
    std::vector<GroupNode> nodes(1);
    nodes[0].name = "Vaultrix";
    for (std::size_t k = 0; k < entries.size(); ++k) {
        std::size_t node = 0;
        const std::string& genre = entries[k].genre;
        if (!genre.empty()) {
            std::size_t start = 0;
            // Under the group "Vaultrix", as deep as the reader takes groups; the deepest one
            // is named with the rest of the path, which reads back as the same genre.
            for (std::size_t level = 1;; ++level) {
                const std::size_t slash =
                    level + 1 < MaxGroupDepth ? genre.find('/', start) : std::string::npos;
                std::string name = genre.substr(start, slash - start);
                auto found = nodes[node].named.find(name);
                if (found == nodes[node].named.end()) {
                    nodes.push_back({name, {}, {}, {}});
                    const std::size_t child = nodes.size() - 1;
                    nodes[node].children.push_back(child);
                    nodes[node].named.emplace(std::move(name), child);
                    node = child;
                } else {
                    node = found->second;
                }
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
        }
        nodes[node].entries.push_back(k);
    }
    return nodes;
}

void appendElement(std::string& out, std::size_t indent, std::string_view name,
                   std::string_view value) {
    out.append(indent, '\t');
    out += '<';
    out += name;
    out += '>';
    appendEscaped(out, value);
    out += "</";
    out += name;
    out += ">\n";
}

void appendString(std::string& out, std::size_t indent, std::string_view key,
                  std::string_view value, bool protect = false) {
    out.append(indent, '\t');
    out += "<String>\n";
    appendElement(out, indent + 1, "Key", key);
    out.append(indent + 1, '\t');
    out += protect ? "<Value ProtectInMemory=\"True\">" : "<Value>";
    appendEscaped(out, value);
    out += "</Value>\n";
    out.append(indent, '\t');
    out += "</String>\n";
}

void appendEntry(std::string& out, std::size_t indent, const ExportEntry& e) {
    out.append(indent, '\t');
    out += "<Entry>\n";
    appendElement(out, indent + 1, "UUID", randomUuid());
    // A time left out is set to the time of the import by KeePass and KeePassXC.
    const auto registered = dayOf(e.registered);
    const auto updated = dayOf(e.updated);
    if (registered || updated) {
        out.append(indent + 1, '\t');
        out += "<Times>\n";
        if (registered) appendElement(out, indent + 2, "CreationTime", isoTimeOf(*registered));
        if (updated) appendElement(out, indent + 2, "LastModificationTime", isoTimeOf(*updated));
        out.append(indent + 1, '\t');
        out += "</Times>\n";
    }
    appendString(out, indent + 1, "Title", e.title);
    appendString(out, indent + 1, "UserName", e.login);
    appendString(out, indent + 1, "Password", e.password, true);
    appendString(out, indent + 1, "URL", e.web);
    appendString(out, indent + 1, "Notes", notesWithMail(e.mail, e.note));
    // KeePassXC keeps an entry's one-time password as this URI; it is as secret as the
    // password.
    if (!e.otp.empty()) appendString(out, indent + 1, "otp", e.otp, true);
    out.append(indent, '\t');
    out += "</Entry>\n";
}

void appendGroup(std::string& out, std::size_t indent, const std::vector<GroupNode>& nodes,
                 std::size_t node, const std::vector<ExportEntry>& entries) {
    out.append(indent, '\t');
    out += "<Group>\n";
    appendElement(out, indent + 1, "UUID", randomUuid());
    appendElement(out, indent + 1, "Name", nodes[node].name);
    for (std::size_t k : nodes[node].entries)
        appendEntry(out, indent + 1, entries[k]);
    for (std::size_t child : nodes[node].children)
        appendGroup(out, indent + 1, nodes, child, entries);
    out.append(indent, '\t');
    out += "</Group>\n";
}

std::string isoOrEmpty(std::string_view date) {
    const auto day = dayOf(date);
    return day ? isoTimeOf(*day) : std::string();
}

} // namespace

ImportedFile readKeePassXml(std::string_view bytes) {
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw ImportError("ファイルが空です。");
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(
        XML_ParserCreate_MM(nullptr, &WipingMemory, nullptr));
    if (!parser) throw std::bad_alloc();
    XmlReader reader(parser.get(), bytes.size());
    return reader.read(bytes);
}

std::string writeKeePassXml(const std::vector<ExportEntry>& entries) {
    for (const ExportEntry& e : entries)
        checkStorable(e);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<KeePassFile>\n"
                      "\t<Meta>\n"
                      "\t\t<Generator>Vaultrix</Generator>\n"
                      "\t\t<DatabaseName>Vaultrix</DatabaseName>\n"
                      "\t</Meta>\n"
                      "\t<Root>\n";
    const std::vector<GroupNode> nodes = groupTree(entries);
    appendGroup(out, 2, nodes, 0, entries);
    out += "\t</Root>\n"
           "</KeePassFile>\n";
    return out;
}

std::string writeKeePassXcCsv(const std::vector<ExportEntry>& entries) {
    std::string out;
    appendCsvRow(out,
                 {"Group", "Title", "Username", "Password", "URL", "Notes", "TOTP", "Icon",
                  "Last Modified", "Created"},
                 true);
    for (const ExportEntry& e : entries) {
        checkMail(e);
        const std::string group = e.genre.empty() ? "Root" : "Root/" + e.genre;
        const std::string notes = notesWithMail(e.mail, e.note);
        const std::string updated = isoOrEmpty(e.updated);
        const std::string registered = isoOrEmpty(e.registered);
        appendCsvRow(
            out,
            {group, e.title, e.login, e.password, e.web, notes, e.otp, "0", updated, registered},
            true);
    }
    return out;
}

} // namespace imports
