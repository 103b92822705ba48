#pragma once

#include "core/import/ImportCsv.h"

#include <optional>
#include <string_view>

namespace imports {

// Reads an export of any format that can be imported: a file whose text starts with "{" is
// read as Bitwarden's JSON, one that starts with "<" as KeePass's XML, any other as CSV whose
// header row names the format. `as` takes a CSV file as that CSV format instead. Throws
// ImportError with a message that can be shown as it is; for a KeePass database (.kdbx, .kdb)
// and an OpenPGP message (armoured or binary), it says what the file is and how to get an
// export that can be read. The texts it decodes for the JSON and XML readers are overwritten
// before they are freed.
ImportedFile readImportFile(std::string_view bytes, std::optional<Format> as = {});

} // namespace imports
