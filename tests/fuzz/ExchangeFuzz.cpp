// Any bytes as the entry lines that go to the table editor and back: through the grid's CSV
// form into the grid and back to entry lines, every line comes back byte for byte.

#include "core/entries/EntryData.h"
#include "core/grid/CommaText.h"
#include "core/grid/EntryTable.h"
#include "core/grid/StringGrid.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    // Entry lines hold no CR LF pair: the data file's lines.
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    const EntryLines entries(lines);

    StringGrid grid(FieldCount, static_cast<int>(entries.size()) + 1);
    grid.setFixedCols(0);
    pourCommaText(grid, entryExchangeText(entries), false);
    tagEntryRows(grid);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry fields = SplitEntry(entries[i]);
        for (int f = 0; f < FieldCount; ++f)
            if (grid.cell(f, static_cast<int>(i) + 1) != fields[static_cast<std::size_t>(f)])
                std::abort();
    }
    if (entryLinesOf(grid, entries) != entries) std::abort();
    return 0;
}
