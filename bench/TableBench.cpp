// The table editor at scale: its core steps (the exchange text read into the grid, sorting,
// the way back to entry lines) and the editor window itself on the offscreen platform
// (opening with the widths fitted, sorting, writing back), beside a baseline that reads the
// same data file and counts its lines.

#include "VaultGenerator.h"

#include "core/frmMain.h"
#include "platform/Files.h"
#include "platform/QtClipboard.h"
#include "platform/QtClock.h"
#include "platform/QtDialogs.h"
#include "platform/QtHelpViewer.h"
#include "platform/QtShell.h"
#include "platform/QtSound.h"
#include "table/CommaText.h"
#include "table/EntryTable.h"
#include "table/ExcelUtil.h"
#include "table/GridSort.h"
#include "table/StringGrid.h"
#include "table/frmAllEdit.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace {

// Message boxes answer Yes; a modal window is handed to `drive` instead of waiting for a user.
class BenchDialogs : public QtDialogs {
public:
    Button message(QWidget*, Box, const QString&, Buttons) override { return Yes; }
    // With no `drive` set the modal returns 0 at once, and the dialog is handed over without being
    // shown.
    int showModal(QDialog& dialog) override { return drive ? drive(dialog) : 0; }
    std::function<int(QDialog&)> drive;
};

// Holds one running main window per vault size. Members are destroyed in reverse order, so `main`
// and `host` go before the services they were given, and `dir`, declared first, is removed last.
struct Program {
    QTemporaryDir dir;
    BenchDialogs dialogs;
    QtClipboard clipboard;
    QtHelpViewer help{QFont()};
    QtSound sound;
    QtShell shell;
    QtClock clock;
    std::unique_ptr<Host> host;
    std::unique_ptr<TMain> main;
};

std::map<std::size_t, std::unique_ptr<Program>> programs;

// The map's operator[] inserts an empty pointer on first use, so the folder, data file, host and
// window are made once per size. The data file is written before the window is made over that
// folder.
Program& programWith(std::size_t count) {
    auto& p = programs[count];
    if (!p) {
        p = std::make_unique<Program>();
        const std::filesystem::path appDir = p->dir.path().toStdString();
        writeDataFile(dataPath(appDir, "data.vx"), generateVault(count));
        p->host = std::make_unique<Host>(
            Host{p->dialogs, p->clipboard, p->help, p->sound, p->shell, p->clock, appDir, appDir});
        p->main = std::make_unique<TMain>(*p->host);
        p->main->show();
    }
    return *p;
}

// The grid has one row more than there are entries: 1000 entries give 1001 rows.
StringGrid openedTable(const std::vector<std::string>& entries) {
    StringGrid grid(FieldCount, static_cast<int>(entries.size()) + 1);
    grid.setFixedCols(0);
    pourCommaText(grid, entryExchangeText(entries), false);
    tagEntryRows(grid);
    return grid;
}

void BM_Baseline_ReadAndCountLines(benchmark::State& state) {
    Program& p = programWith(static_cast<std::size_t>(state.range(0)));
    const auto file = dataPath(p.main->AppDir, "data.vx");
    for (auto _ : state) {
        const std::string text = LoadStringFromFile(file);
        benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
    }
}

void BM_Core_OpenTable(benchmark::State& state) {
    const std::vector<std::string>& entries =
        programWith(static_cast<std::size_t>(state.range(0))).main->EntryList;
    for (auto _ : state)
        benchmark::DoNotOptimize(openedTable(entries).RowCount());
}

// The direction flips each round, so after the first round every sort meets rows in the opposite
// order rather than already sorted.
void BM_Core_SortByTitle(benchmark::State& state) {
    const std::vector<std::string>& entries =
        programWith(static_cast<std::size_t>(state.range(0))).main->EntryList;
    StringGrid grid = openedTable(entries);
    bool descending = false;
    for (auto _ : state) {
        GridSort(grid, 0, descending);
        descending = !descending;
    }
}

void BM_Core_EntryLinesBack(benchmark::State& state) {
    const std::vector<std::string>& entries =
        programWith(static_cast<std::size_t>(state.range(0))).main->EntryList;
    // The grid is const and never changed, so every round checks and converts the same table.
    const StringGrid grid = openedTable(entries);
    for (auto _ : state) {
        benchmark::DoNotOptimize(checkWriteBack(grid).kind);
        const std::string text = joinExchangeLines(entryLinesOf(grid, entries));
        benchmark::DoNotOptimize(splitExchangeLines(text).size());
    }
}

// The editor window: opened from the main window (exchange file, grid, widths fitted).
void BM_Editor_Open(benchmark::State& state) {
    Program& p = programWith(static_cast<std::size_t>(state.range(0)));
    // The editor's modal returns 0 as soon as it is handed over, so a round times opening and
    // closing the editor from the main window.
    p.dialogs.drive = [](QDialog&) { return 0; };
    for (auto _ : state) {
        p.main->mnuListClick();
        QCoreApplication::processEvents();
    }
}

// One command inside the open editor, timed alone.
void timeInEditor(benchmark::State& state, const std::function<void(TAllEdit&)>& command) {
    // Only the command and the events it leaves are timed, inside the modal. The editor's opening
    // and closing around it are not timed. Each round reports that time through SetIterationTime,
    // which the benchmarks using this pair with UseManualTime.
    Program& p = programWith(static_cast<std::size_t>(state.range(0)));
    double seconds = 0;
    p.dialogs.drive = [&](QDialog& d) {
        // Throws std::bad_cast if the modal window handed over is not the editor.
        auto& editor = dynamic_cast<TAllEdit&>(d);
        const auto start = std::chrono::steady_clock::now();
        command(editor);
        // Events the command posts are run before the clock stops, so their work counts.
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
    timeInEditor(state, [](TAllEdit& e) { e.Col[0]->trigger(); });
}

void BM_Editor_WriteBack(benchmark::State& state) {
    timeInEditor(state, [](TAllEdit& e) {
        e.Enabler();
        e.btnDecideClick();
    });
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Baseline_ReadAndCountLines) SIZES;
BENCHMARK(BM_Core_OpenTable) SIZES;
BENCHMARK(BM_Core_SortByTitle) SIZES;
BENCHMARK(BM_Core_EntryLinesBack) SIZES;
BENCHMARK(BM_Editor_Open) SIZES;
BENCHMARK(BM_Editor_SortByTitle) SIZES->UseManualTime();
BENCHMARK(BM_Editor_WriteBack) SIZES->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform already set in the environment. It must be set before
    // the QApplication is made.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The windows are destroyed here, while the QApplication still exists, rather than at static
    // destruction after it is gone.
    programs.clear();
    return 0;
}
