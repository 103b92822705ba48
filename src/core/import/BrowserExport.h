#pragma once

#include "core/import/Export.h"

#include <string>
#include <string_view>
#include <vector>

// The CSV files the browsers import their saved passwords from. Everything here is UTF-8.
namespace imports {

// Chrome's (and its family's) password CSV: name, url, username, password and note; the mail
// address goes into the note, before the entry's own. The genre, the dates and the one-time
// password are lost.
std::string writeChromeCsv(const std::vector<ExportEntry>& entries);

// Firefox's password CSV, quoted as Firefox writes it: the web address, user name, password,
// the origin of the web address as the form's, a new guid, and the dates as times in Unix
// milliseconds. Firefox has no title, genre, mail address, note or one-time password: they are
// lost (an import calls the entry after its web site's host).
std::string writeFirefoxCsv(const std::vector<ExportEntry>& entries);

// The origin of a web address ("https://user@Example.COM:8443/x?y" -> "https://example.com:8443"),
// empty when it has no scheme or host.
std::string originOf(std::string_view url);

} // namespace imports
