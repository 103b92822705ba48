#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reading the CSV files other password managers export. Everything here is UTF-8; the
// conversion to the program's CP932 happens when the entries are taken over.
namespace imports {

// A file that cannot be read as an export. The message is Japanese and can be shown as it is.
class ImportError : public std::runtime_error {
public:
    // `line`: the line of the file (from 1) where the fault is, or 0 when there is none.
    ImportError(const std::string& message, std::size_t line = 0)
        : std::runtime_error(message), line_(line) {}
    std::size_t line() const { return line_; }

private:
    std::size_t line_;
};

// The file's bytes as UTF-8 text. A byte order mark decides (UTF-8, UTF-16 LE, UTF-16 BE) and
// is dropped; without one the bytes are taken as UTF-8 if they are valid UTF-8, else as CP932.
// What cannot be decoded becomes U+FFFD; only a file too big to decode (2 GiB) is refused.
std::string decodeImportText(std::string_view bytes);

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

using CsvRow = std::vector<std::string>;

// Strict CSV (RFC 4180): fields separated by commas, rows ended by CR LF or LF (the last one
// may be missing), a field in double quotes may hold commas, line breaks and doubled quotes.
// Throws ImportError for a quote inside an unquoted field, text after a closing quote, a quoted
// field left open at the end, and a CR that is not followed by LF outside quotes. With
// `headerWide`, the first row is a header: it may have at most MaxColumns fields and no later
// row more than it, checked while reading (a row of millions of commas is refused before it
// takes memory).
std::vector<CsvRow> readCsv(std::string_view text, bool headerWide = false);
// The same, handing each row to `onRow` as soon as it is read (which may take its fields).
void forEachCsvRow(std::string_view text, bool headerWide,
                   const std::function<void(CsvRow&)>& onRow);
inline constexpr std::size_t MaxColumns = 1000;

// The formats of other programs (their details: Formats.h).
enum class Format {
    Chrome, // also the other browsers of its family
    Firefox,
    Bitwarden,
    BitwardenJson,
    KeePassXC,
    KeePassXml,
    OnePassword,
    LastPass,
    ProtonPass,
    Apple,
    Dashlane,
    GenericCsv, // any other CSV file with a title or address, user name and password column
};

// The format a CSV header row is recognised as: the format whose key and telling columns
// are all in it (in any order) and that knows most of its columns; else a generic CSV when
// the header has a title or address, a user name and a password column (by their usual
// names in any letter case); else nullopt.
std::optional<Format> recognizeHeader(const CsvRow& header);

// One row of an export, in the fields of an entry.
struct ImportedEntry {
    std::string title;
    std::string login;
    std::string password;
    std::string web;  // the first web address of the row
    std::string mail; // only from formats with a mail address column
    // Formats with nested groups (KeePass, Bitwarden's folders, LastPass's groupings) give the
    // whole path in `genre`, its elements joined by "/", and the last element in `genreLast`;
    // for the others both are the same. The user chooses which one becomes the genre.
    std::string genre;
    std::string genreLast;
    std::string registered; // yyyy/mm/dd (the local date) where the format has times, else empty
    std::string updated;
    // The row's notes as the file has them (without a mail note, see takeMailNote), and its
    // one-time password as the file gives it: an otpauth:// URI or a bare base32 secret, to be
    // checked by totp::parse. Only a sealed vault keeps them.
    std::string note = {};
    std::string otp = {};
    // What the row holds that an entry line has no field for: "notes", "TOTP", "further URLs",
    // "further login names", "custom fields", "tags", "HTTP realm", "attachments" ..., and
    // ColumnPrefix + the name of a CSV column that the format does not read. "notes" and
    // "TOTP" are named whenever the row has them, also when `note` and `otp` hold them: a
    // vault that is not sealed cannot keep them, and a TOTP that is not in `otp` (a Steam
    // code, an HOTP counter) is lost in any vault.
    std::vector<std::string> notCarried;
    // The row is not a login (a secure note, a card, an identity ...).
    bool notAPassword = false;

    bool operator==(const ImportedEntry&) const = default;
};

inline constexpr std::string_view ColumnPrefix = "column:";

struct ImportedFile {
    Format format;
    std::vector<ImportedEntry> entries;
    // Japanese sentences about what the file holds that is not read (entries in a recycle
    // bin, old versions), shown in the preview above the counts.
    std::vector<std::string> remarks;
};

// The whole way from the file's bytes: decode, read the CSV, recognize the header row (or take
// it as the CSV format `as`), map every row. Empty lines are skipped. Throws ImportError for
// broken CSV, an empty file, a header row of no known format, a format `as` whose key columns
// the header lacks, and a row with more fields than the header.
ImportedFile readImportCsv(std::string_view bytes, std::optional<Format> as = {});

// Helpers of the readers.
// The text without spaces and tabs at either end.
std::string_view trimmed(std::string_view s);
// A Unix time (seconds or milliseconds since 1970, UTC) as the yyyy/mm/dd of the local date;
// empty when the text is not such a number or lies outside the years 1970 to 9999.
std::string dateOfUnixTime(std::string_view text, bool milliseconds);
// An ISO 8601 time as yyyy/mm/dd: a time with a zone ("2024-03-05T12:34:56Z", "+09:00") as the
// local date, one without as the date it names; empty when the text does not start with a
// valid date.
std::string dateOfIso(std::string_view text);
// Notes `what` as not carried when `value` holds more than spaces.
void noteIfPresent(ImportedEntry& entry, std::string_view value, const char* what);
// The row's notes (when they hold more than spaces) into `note`, named "notes".
void takeNote(ImportedEntry& entry, std::string_view notes);
// The row's one-time password (when it holds more than spaces) into `otp`, named "TOTP".
void takeOtp(ImportedEntry& entry, std::string_view otp);

// Exports write the mail address into the notes as a line of its own where the format has no
// field for it; imports take it back from there.
inline constexpr std::string_view MailNotePrefix = "メールアドレス: ";
std::string mailNote(std::string_view mail);
// When `mail` is empty and a line of `notes` is a mail note, its address goes into `mail` and
// the line is left out of the notes returned; otherwise the notes come back as they are.
std::string takeMailNote(std::string_view notes, std::string& mail);
// The notes of a row: a mail note is taken (takeMailNote), the rest goes to takeNote.
void takeNotes(ImportedEntry& entry, std::string_view notes);
// The notes an export writes where the format has no mail field: the mail note first, then
// the entry's note. A note that has a line of its own starting as a mail note would give a
// mail address back; such a note follows an empty mail note, which takeMailNote takes first.
std::string notesWithMail(std::string_view mail, std::string_view note);
// Sets `genreLast` from `genre`: its last "/"-separated element for nested groups.
void setGenreLast(ImportedEntry& entry, bool nestedGroups);

// Overwrites the text's memory with zeros (its whole capacity) and empties it: for texts that
// held passwords.
void wipe(std::string& text);

// The host of a web address ("https://user@www.example.com:8080/x" -> "www.example.com"),
// empty when there is none.
std::string hostOf(std::string_view url);

} // namespace imports
