#pragma once

#include "core/entries/DistinctList.h"
#include "core/entries/EntryExtras.h"
#include "core/entries/EntryLines.h"
#include "core/sealing/SealedFile.h"

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using EntryFields = std::array<std::string_view, FieldCount>;
using Entry = std::array<std::string, FieldCount>;

// Splits an entry line at its commas from the left. With seven commas or more, the first
// seven pieces are fields 1 to 7 and the rest of the line, commas included, is field 8, so
// nothing read is ever lost. With fewer commas, the pieces before the last fill fields 1, 2,
// ... in order, the last piece is field 8 and the fields in between are empty.
EntryFields splitEntryView(std::string_view line);
Entry SplitEntry(std::string_view line);
// Field `field` of the line, as splitEntryView gives it, without splitting the fields after it.
std::string_view entryField(std::string_view line, EntryField field);
std::string JoinEntry(const Entry& entry);

// One-byte XOR scrambler: the key byte is the sum of the key's bytes modulo 256; an empty key
// stands for "GzdgGnqgTvioaaa". The same call scrambles and unscrambles.
std::string MyXorPass(std::string_view text, std::string_view key);
void MyXorPassInPlace(std::string& text, std::string_view key);

inline constexpr std::string_view DataFileKey = "kqz";

// The user's data for the whole run: what the data file holds and what goes with it.
struct MainData {
    std::string DataHeader;     // the defaults string
    std::string MasterPassword; // empty: no password is asked for
    EntryLines EntryList;
    EntryLines StartupList;

    // The distinct login names, passwords, mail addresses and genres of the entry lines, for
    // the editing dialogs' drop-down lists. They only grow: every rebuild of the list offers
    // the values of every line (offerChoices). The offers wait until a list is looked at, so
    // a start or a genre switch does not fold and hash every value of a large vault.
    DistinctList& LoginList() { return choices().login; }
    DistinctList& PasswordList() { return choices().password; }
    DistinctList& MailList() { return choices().mail; }
    DistinctList& GenreList() { return choices().genre; }
    // Offers the values of the lines EntryList holds now.
    void offerChoices();
    // Empties the four lists.
    void clearChoices();

    bool DataModified = false;
    // Whether the data file's text ended with CR LF. A file that did not is written back the
    // same way (unless its last line is empty), so a file read and written without edits
    // stays identical byte for byte.
    bool FinalLineBreak = true;
    // Whether the vault is sealed (encrypted): as the data file was read at the start, changed
    // only when the user confirms the options; a save writes the file so. And what a seal costs.
    bool DataFileSealed = false;
    sealed::KdfCost SealCost = sealed::defaultCost();
    // Wrong master passwords typed in a row at a login of this run (the start's or the
    // lock's); the right one sets it back to 0.
    int WrongPasswords = 0;

private:
    struct ChoiceLists {
        DistinctList login, password, mail, genre;
    };
    ChoiceLists& choices();
    ChoiceLists choices_;
    // The lines whose values are still to be offered; offering them again would add nothing,
    // so only lines that differ from these are a new offer.
    std::optional<EntryLines> pendingOffers_;
};

// The damaged data file: its text holds fewer than the two header lines.
class DataFileDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Plain text of the data file <-> header lines and entry lines.
void parseDataText(std::string text, MainData& data);
std::string buildDataText(const MainData& data);

// The extras of a sealed file's lines (its extension), and back. Records, one per value, in
// the order of the lines (integers little-endian):
//   line (4: its index among the entry lines, from 0) | kind (1) | length (4) | value (UTF-8)
// Kinds: 1 the note, 2 the one-time code's otpauth URI, 16 + n the exact value of field n.
// Empty when no line has extras.
std::string buildExtension(const EntryLines& lines);
// The same written in place: extensionSize bytes (throws std::length_error for a value or a
// line number past 32 bits), which writeExtension writes at `out`.
std::size_t extensionSize(const EntryLines& lines);
void writeExtension(const EntryLines& lines, char* out);
// The notes and codes taken view the extension where it lies in `viewed` (an opened file's
// bytes, kept as long as any extras use them), so a vault's notes are not copied; without
// `viewed`, the extension is copied once. Throws DataFileDamaged for a record cut off, a line
// that is not there, a kind it does not know or one given twice; on failure `lines` is left
// unchanged.
void takeExtension(std::string_view extension, EntryLines& lines, SharedBytes viewed = {});

// Takes the plain text of the data file `path` and its extension (a sealed file's) into
// DataHeader, MasterPassword, EntryList and FinalLineBreak of `data`. Throws DataFileDamaged,
// naming the file; on failure `data` is left unchanged.
void takeDataText(std::string text, const std::filesystem::path& path, MainData& data,
                  std::string_view extension = {}, SharedBytes viewed = {});
// The same for a sealed file opened in its own bytes (sealed::openInPlace), `text` and
// `extension` viewing `file`: the text is copied out and wiped there, and the notes and codes
// stay where they lie, the bytes kept as long as any entry's extras view them.
void takeOpenedText(std::string&& file, std::string_view text, std::string_view extension,
                    const std::filesystem::path& path, MainData& data);
// Reads the scrambled data file `path` into `data` (takeDataText). Throws FileError, or
// DataFileDamaged (also for a sealed file, which needs the password: sealed::open).
void readDataFile(const std::filesystem::path& path, MainData& data);
// Writes the data file atomically, scrambled, or sealed under the master password when
// `seal` is set; throws FileError, or std::invalid_argument for a seal without a password.
// Only a sealed file keeps the lines' extras. The plain text is wiped from memory once sealed.
enum class Sealing { Scrambled, Sealed };
void writeDataFile(const std::filesystem::path& path, const MainData& data,
                   Sealing sealing = Sealing::Scrambled);

// AppDir + "data/" + name.
std::filesystem::path dataPath(const std::filesystem::path& appDir, std::string_view name);

// Removes what a run that ended abruptly (a crash, a power cut) left in the data folder: the
// exchange files of older versions' table editor, which hold the entries in clear, and the
// temporary files of saves that were cut off.
void removeLeftovers(const std::filesystem::path& appDir);
