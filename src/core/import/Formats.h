#pragma once

#include "core/import/Export.h"
#include "core/import/ImportCsv.h"

#include <string>
#include <string_view>
#include <vector>

// Every format of another program that the program reads or writes, as data: one entry per
// format in one table. The import preview, the export window, the readers, the fuzz targets
// and the tests loop over it; a new format is a new entry (and its reader or writer).
namespace imports {

enum class FileKind { Csv, Json, Xml };

// What FormatInfo::lostFields names beside the fields: an entry's note and its one-time
// password (a sealed vault's).
inline constexpr int LostNote = FieldCount;
inline constexpr int LostOtp = FieldCount + 1;

// Where a written file keeps an entry's mail address.
enum class MailPlace {
    Field, // a field of its own
    Notes, // a line of the notes (mailNote), which the import takes back
    Lost,  // nowhere
};

// One data row of a CSV file, its fields by the names of the header's columns.
class RowView {
public:
    RowView(const CsvRow& header, const CsvRow& row) : header_(header), row_(row) {}
    // The field under the column `name`; empty when the column or the field is missing.
    std::string_view operator[](std::string_view name) const;

private:
    const CsvRow& header_;
    const CsvRow& row_;
};

// How a CSV format is told apart and what it reads. Column names are exact, letter case
// included (the formats differ by it: "Url" and "URL").
struct CsvColumns {
    // The columns without which a row is not an account: one of each group (the title or
    // the address, the user name, the password). A file taken as the format needs them.
    std::vector<std::vector<std::string_view>> keys;
    // The further columns that tell the format apart: a header is recognised as the format
    // only with all of them (and the keys), in any order.
    std::vector<std::string_view> marks;
    // The other columns the format knows: read, or holding nothing an entry misses (a
    // favourite mark, an icon, an id). A column the format does not know is named, per row
    // with a value, as not carried.
    std::vector<std::string_view> others;
};

struct FormatInfo {
    Format id = Format::GenericCsv;
    std::string_view name = {}; // the exporting program, in messages and the preview's list
    FileKind kind = FileKind::Csv;
    bool nested = false; // its groups nest; their paths are written with "/"

    // Reading a CSV format: its columns and the mapping of a data row (the title of a row
    // without one, the last group and the columns not known are done by the caller).
    CsvColumns columns = {};
    void (*mapRow)(const RowView& row, ImportedEntry& entry) = nullptr;

    // Writing: null when the program does not write the format.
    std::string (*write)(const std::vector<ExportEntry>& entries) = nullptr;
    std::string_view exportName = {}; // as the export window lists it: "Chrome・Edge など (CSV)"
    std::string_view suffix = {};     // of the file name, without the dot
    // The entry fields (EntryField numbers, and LostNote, LostOtp) the written file has no
    // place for; the mail address among them only when `mail` is Lost.
    std::vector<int> lostFields = {};
    MailPlace mail = MailPlace::Notes;
    // The importing program takes a password only with a full address ("https://...").
    bool needsFullAddress = false;

    bool isCsv() const { return kind == FileKind::Csv; }
    bool writable() const { return write != nullptr; }
};

// Every format, in the order the windows list them.
const std::vector<FormatInfo>& allFormats();
const FormatInfo& formatInfo(Format format);
// formatInfo(format).name and .isCsv(), for short.
std::string_view formatName(Format format);
bool isCsvFormat(Format format);

// How many entries have a registered or updated date that the format carries but that is
// not a valid yyyy/mm/dd date: the writers leave such a date out, and the user is told.
std::size_t datesNotWritten(Format format, const std::vector<ExportEntry>& entries);

// The file's whole text (UTF-8, no byte order mark) in a writable format. Throws ImportError
// (with a message that can be shown) for an entry the format cannot hold.
std::string exportEntries(Format format, const std::vector<ExportEntry>& entries);

} // namespace imports
