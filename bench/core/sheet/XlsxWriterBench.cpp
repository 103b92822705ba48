// The copy to a spreadsheet at scale: the table editor's grid described as a workbook, and
// the workbook written as an .xlsx file, beside a baseline that saves the same table as CSV
// text into the same folder.

#include "BenchFolder.h"
#include "VaultGenerator.h"

#include "core/entries/EntryLines.h"
#include "core/files/Files.h"
#include "core/grid/CommaText.h"
#include "core/grid/EntryTable.h"
#include "core/grid/StringGrid.h"
#include "core/sheet/Workbook.h"
#include "core/sheet/XlsxWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The folder the workbooks are written into (and their parts staged in), removed at the end.
const fs::path& folder() {
    return benchFolder();
}

// The table editor's grid over a generated vault of `count` entries, made once per size.
const StringGrid& table(std::size_t count) {
    static std::map<std::size_t, StringGrid> grids;
    auto [at, added] = grids.try_emplace(count, FieldCount, static_cast<int>(count) + 1);
    if (added) {
        at->second.setFixedCols(0);
        pourCommaText(at->second, entryExchangeText(EntryLines(generateEntries(count))), false);
    }
    return at->second;
}

// The workbook as the table editor describes it: its rows without the header, a border, the
// widths fitted.
worksheet::Workbook workbookOf(const StringGrid& grid) {
    worksheet::Workbook book;
    book.sheetName = "Password Lists";
    book.cells = worksheet::cellsOf(grid, 1, 0);
    book.widths = worksheet::fittedWidths(book.cells);
    book.border = worksheet::Border::Thin;
    book.borderColour = 0x808080;
    book.centreHeader = "&A";
    return book;
}

void setCounters(benchmark::State& state) {
    state.counters["rows"] = static_cast<double>(state.range(0));
}

// The limit: the same table saved as CSV text (temporary file, fsync, rename).
void BM_Baseline_SaveCsv(benchmark::State& state) {
    const std::string text = commaText(table(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        SaveStringToFile(folder() / "table.csv", text);
    setCounters(state);
}

void BM_DescribeWorkbook(benchmark::State& state) {
    const StringGrid& grid = table(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(workbookOf(grid).cells.size());
    setCounters(state);
}

void BM_WriteXlsx(benchmark::State& state) {
    const worksheet::Workbook book = workbookOf(table(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        const fs::path file = worksheet::writeXlsx(book, folder(), "Book1");
        state.PauseTiming();
        fs::remove(file);
        state.ResumeTiming();
    }
    setCounters(state);
}

} // namespace

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Baseline_SaveCsv) SIZES;
BENCHMARK(BM_DescribeWorkbook) SIZES;
BENCHMARK(BM_WriteXlsx) SIZES;

BENCHMARK_MAIN();
