#include "core/import/Export.h"
#include "core/import/ImportCsv.h"

namespace imports {

std::string exportEntries(ExportFormat format, const std::vector<ExportEntry>&) {
    throw ImportError(std::string(exportFormatName(format)) + " の形式にはまだ書き出せません。");
}

} // namespace imports
