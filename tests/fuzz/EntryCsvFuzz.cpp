// Any bytes as a CSV file for the main window's import: every byte but the line ends is kept,
// and the lines written back (as the export writes them) read back as the same lines.

#include "core/entries/EntryCsv.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const EntryLines lines = splitCsvLines(std::string(text));
    std::size_t kept = 0;
    for (std::string_view line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos) std::abort();
        kept += line.size();
    }
    std::size_t other = 0;
    for (char c : text)
        other += c != '\r' && c != '\n';
    if (kept != other) std::abort();
    if (splitCsvLines(joinCsvLines(lines)) != lines) std::abort();
    return 0;
}
