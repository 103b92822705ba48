// The table editor at scale: its core steps (the exchange text read into the grid, sorting,
// the way back to entry lines) and the editor window itself on the offscreen platform
// (opening with the widths fitted, sorting, writing back), beside a baseline that reads the
// same data file and counts its lines.

#include "BenchProgram.h"

#include "core/files/Files.h"
#include "core/grid/CommaText.h"
#include "core/grid/EntryTable.h"
#include "core/grid/GridSort.h"
#include "core/grid/StringGrid.h"
#include "gui/table/TableEditor.h"
#include "gui/table/TableGrid.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

StringGrid openedTable(const EntryLines& entries) {
    StringGrid grid(FieldCount, static_cast<int>(entries.size()) + 1);
    grid.setFixedCols(0);
    pourCommaText(grid, entryExchangeText(entries), false);
    tagEntryRows(grid);
    return grid;
}

void BM_Core_OpenTable(benchmark::State& state) {
    const EntryLines& entries =
        benchProgramWith(static_cast<std::size_t>(state.range(0))).main->vault.EntryList;
    for (auto _ : state)
        benchmark::DoNotOptimize(openedTable(entries).RowCount());
}

// Sorting the table as it opens (the data file's order) by title; each round sorts a fresh
// copy of the unsorted table, made untimed.
void BM_Core_SortByTitle(benchmark::State& state) {
    const EntryLines& entries =
        benchProgramWith(static_cast<std::size_t>(state.range(0))).main->vault.EntryList;
    const StringGrid unsorted = openedTable(entries);
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<StringGrid>(unsorted);
        state.ResumeTiming();
        GridSort(*grid, 0, false);
        state.PauseTiming(); // freeing the copy is not part of the sort
        grid.reset();
        state.ResumeTiming();
    }
}

void BM_Core_EntryLinesBack(benchmark::State& state) {
    const EntryLines& entries =
        benchProgramWith(static_cast<std::size_t>(state.range(0))).main->vault.EntryList;
    const StringGrid grid = openedTable(entries);
    for (auto _ : state) {
        benchmark::DoNotOptimize(checkWriteBack(grid).kind);
        benchmark::DoNotOptimize(entryLinesOf(grid, entries).size());
    }
}

// The editor window: from the command to the shown and painted window (exchange text, grid,
// widths fitted); closing it is not counted.
void BM_Editor_Open(benchmark::State& state) {
    BenchProgram& p = benchProgramWith(static_cast<std::size_t>(state.range(0)));
    std::chrono::steady_clock::time_point start, painted;
    p.dialogs.drive = [&](QDialog&) {
        painted = std::chrono::steady_clock::now();
        return 0;
    };
    for (auto _ : state) {
        start = std::chrono::steady_clock::now();
        p.main->mnuListClick();
        state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
    }
}

// One command inside the open editor, timed alone.
void timeInEditor(benchmark::State& state, const std::function<void(TableEditor&)>& command) {
    BenchProgram& p = benchProgramWith(static_cast<std::size_t>(state.range(0)));
    double seconds = 0;
    p.dialogs.drive = [&](QDialog& d) {
        auto& editor = dynamic_cast<TableEditor&>(d);
        const auto start = std::chrono::steady_clock::now();
        command(editor);
        QCoreApplication::processEvents();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return 0;
    };
    for (auto _ : state) {
        p.main->mnuListClick();
        state.SetIterationTime(seconds);
    }
}

void BM_Editor_SortByTitle(benchmark::State& state) {
    timeInEditor(state, [](TableEditor& e) { e.Col[0]->trigger(); });
}

void BM_Editor_WriteBack(benchmark::State& state) {
    timeInEditor(state, [](TableEditor& e) {
        e.Enabler();
        e.btnDecideClick();
    });
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Baseline_ReadAndCountLines) SIZES;
BENCHMARK(BM_Core_OpenTable) SIZES;
BENCHMARK(BM_Core_SortByTitle) SIZES;
BENCHMARK(BM_Core_EntryLinesBack) SIZES;
BENCHMARK(BM_Editor_Open) SIZES->UseManualTime();
BENCHMARK(BM_Editor_SortByTitle) SIZES->UseManualTime();
BENCHMARK(BM_Editor_WriteBack) SIZES->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv);
}
