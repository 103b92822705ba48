#include "core/import/Export.h"
#include "core/import/ImportCsv.h"
#include "core/import/KeePass.h"

namespace imports {

std::string exportEntries(ExportFormat format, const std::vector<ExportEntry>& entries) {
    if (format == ExportFormat::KeePassXml) return writeKeePassXml(entries);
    if (format == ExportFormat::KeePassXcCsv) return writeKeePassXcCsv(entries);
    throw ImportError(std::string(exportFormatName(format)) + " の形式にはまだ書き出せません。");
}

} // namespace imports
