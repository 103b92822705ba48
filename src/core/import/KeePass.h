#pragma once

#include "core/import/Export.h"
#include "core/import/ImportCsv.h"

#include <string>
#include <string_view>
#include <vector>

// KeePass 2 and KeePassXC: their XML export (the unencrypted form of a database) and
// KeePassXC's CSV export. Everything here is UTF-8.
namespace imports {

// The entries of a KeePass 2 / KeePassXC XML export. The XML declaration decides the encoding.
// The group path below the database's root group becomes the genre; old versions of an entry
// (its History) and the entries in the recycle bin are left out, and counted in the remarks.
// Field references ({REF:P@I:<UUID>} and the like) are resolved within the file; one that
// cannot be leaves its field empty, named "field reference". Throws ImportError for a file
// that is not well-formed XML, is cut short, has another root element than KeePassFile, holds
// a document type declaration or an entity declaration (refused so that no entity is ever
// expanded), holds values still encrypted (Protected="True": a database's inner XML, not an
// export), nests groups deeper than 64, or has group names so long that the entries' genres
// would be many times the file. What the reader holds on the way (expat's memory, the texts
// of the entries it reads or leaves out) is overwritten before it is freed.
ImportedFile readKeePassXml(std::string_view bytes);

// A KeePass 2 XML file that KeePass 2 and KeePassXC import: a root group "Vaultrix", a group
// per element of a genre's "/"-separated path, the mail address as a note line (mailNote)
// before the entry's note, the one-time password's URI as the protected string field "otp".
// Throws ImportError, naming the entry, for a value XML 1.0 cannot hold (control characters
// other than tab and line breaks, U+FFFE, U+FFFF, broken UTF-8) and for a mail address with a
// line break; nothing is changed silently.
std::string writeKeePassXml(const std::vector<ExportEntry>& entries);

// KeePassXC's CSV form (as its own export writes it): every field quoted, the group path from
// "Root", the mail address as a note line before the note, the one-time password's URI in
// the TOTP column, ISO 8601 times. Throws ImportError for a mail
// address with a line break.
std::string writeKeePassXcCsv(const std::vector<ExportEntry>& entries);

} // namespace imports
