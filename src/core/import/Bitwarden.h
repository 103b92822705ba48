#pragma once

#include "core/import/Export.h"
#include "core/import/ImportCsv.h"

#include <string>
#include <string_view>
#include <vector>

// Bitwarden's JSON export, read and written, and its CSV export written (the CSV one is read
// by readImportCsv). Everything here is UTF-8.
namespace imports {

// The items of an unencrypted JSON export (personal or organisation vault), one entry each:
// a login's name, user name, password and first web address, the folder (or, in an
// organisation's export, the first collection) as the genre, the creation and revision dates.
// Items in the trash (with a deletedDate) are left out and counted in the remarks. Throws
// ImportError for text that is not JSON (naming the line and byte where it breaks), an
// encrypted export, JSON that is not an export (no list of items at the top), and folder names
// so long that the items' genres would be many times the file. The parsed document is
// overwritten before it is freed (not the parser's copy of the token it reads last).
ImportedFile readBitwardenJson(std::string_view utf8Text);

// An unencrypted JSON export as Bitwarden imports it: every entry a login item, every distinct
// genre a folder, the mail address as a line of the notes before the entry's note, the
// one-time password as the login's totp. Pretty-printed, no byte order mark.
std::string writeBitwardenJson(const std::vector<ExportEntry>& entries);

// Bitwarden's CSV export: every entry a login row, the genre as the folder, the mail address
// and the note as the notes, the one-time password as login_totp.
std::string writeBitwardenCsv(const std::vector<ExportEntry>& entries);

} // namespace imports
