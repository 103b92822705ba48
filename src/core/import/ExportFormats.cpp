/*
 * Maps each ExportFormat value to its writer and returns the whole file text that the writer
 * builds from the same entry list.
 */
#include "core/import/Bitwarden.h"
#include "core/import/BrowserExport.h"
#include "core/import/Export.h"
#include "core/import/KeePass.h"

namespace imports {

std::string exportEntries(ExportFormat format, const std::vector<ExportEntry>& entries) {
    switch (format) {
    case ExportFormat::ChromeCsv:
        return writeChromeCsv(entries);
    case ExportFormat::FirefoxCsv:
        return writeFirefoxCsv(entries);
    case ExportFormat::BitwardenCsv:
        return writeBitwardenCsv(entries);
    case ExportFormat::BitwardenJson:
        return writeBitwardenJson(entries);
    case ExportFormat::KeePassXcCsv:
        return writeKeePassXcCsv(entries);
    case ExportFormat::KeePassXml:
        return writeKeePassXml(entries);
    }
    // This is reached only for a value outside the listed cases, and it yields an empty text.
    return {};
}

} // namespace imports
