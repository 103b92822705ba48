// The main window's LoadData (rows, distinct-value lists, genre items, the view) on the
// offscreen platform, beside a baseline that reads the same data file and counts its lines.

#include "VaultGenerator.h"

#include "core/frmMain.h"
#include "platform/Files.h"
#include "platform/QtClipboard.h"
#include "platform/QtClock.h"
#include "platform/QtDialogs.h"
#include "platform/QtHelpViewer.h"
#include "platform/QtShell.h"
#include "platform/QtSound.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

struct Window {
    QTemporaryDir dir;
    QtDialogs dialogs;
    QtClipboard clipboard;
    QtHelpViewer help{QFont()};
    QtSound sound;
    QtShell shell;
    QtClock clock;
    std::unique_ptr<Host> host;
    std::unique_ptr<TMain> main;
};

// Closed before the application ends.
std::map<std::size_t, std::unique_ptr<Window>> windows;

Window& windowWith(std::size_t count) {
    auto& w = windows[count];
    if (!w) {
        w = std::make_unique<Window>();
        const std::filesystem::path appDir = w->dir.path().toStdString();
        writeDataFile(dataPath(appDir, "data.vx"), generateVault(count));
        w->host = std::make_unique<Host>(
            Host{w->dialogs, w->clipboard, w->help, w->sound, w->shell, w->clock, appDir, appDir});
        w->main = std::make_unique<TMain>(*w->host);
        w->main->show();
    }
    return *w;
}

void BM_Baseline_ReadAndCountLines(benchmark::State& state) {
    Window& w = windowWith(static_cast<std::size_t>(state.range(0)));
    const auto file = dataPath(w.main->AppDir, "data.vx");
    for (auto _ : state) {
        const std::string text = LoadStringFromFile(file);
        benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
    }
}

void BM_LoadData_All(benchmark::State& state) {
    TMain& main = *windowWith(static_cast<std::size_t>(state.range(0))).main;
    for (auto _ : state) {
        benchmark::DoNotOptimize(main.LoadData({}));
        QCoreApplication::processEvents();
    }
}

void BM_LoadData_Genre(benchmark::State& state) {
    TMain& main = *windowWith(static_cast<std::size_t>(state.range(0))).main;
    for (auto _ : state) {
        benchmark::DoNotOptimize(main.LoadData("Work"));
        QCoreApplication::processEvents();
    }
}

// The whole start-up of the window: reading the file and the first LoadData.
void BM_OpenWindow(benchmark::State& state) {
    Window& w = windowWith(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        TMain main(*w.host);
        benchmark::DoNotOptimize(main.rowCount());
    }
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Baseline_ReadAndCountLines) SIZES;
BENCHMARK(BM_LoadData_All) SIZES;
BENCHMARK(BM_LoadData_Genre) SIZES;
BENCHMARK(BM_OpenWindow) SIZES;

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windows.clear();
    return 0;
}
