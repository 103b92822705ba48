// The main window's LoadData (rows, distinct-value lists, genre items, the view) on the
// offscreen platform, beside a baseline that reads the same data file and counts its lines.

#include "BenchProgram.h"

#include "platform/Files.h"
#include "settings/frmOption.h"

#include <QTableView>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void BM_LoadData_All(benchmark::State& state) {
    TMain& main = *benchProgramWith(static_cast<std::size_t>(state.range(0))).main;
    for (auto _ : state) {
        benchmark::DoNotOptimize(main.LoadData({}));
        QCoreApplication::processEvents();
    }
}

void BM_LoadData_Genre(benchmark::State& state) {
    TMain& main = *benchProgramWith(static_cast<std::size_t>(state.range(0))).main;
    for (auto _ : state) {
        benchmark::DoNotOptimize(main.LoadData("Work"));
        QCoreApplication::processEvents();
    }
}

// The whole start-up of the window: reading the file and the first LoadData.
void BM_OpenWindow(benchmark::State& state) {
    BenchProgram& w = benchProgramWith(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        TMain main(*w.host);
        benchmark::DoNotOptimize(main.rowCount());
    }
}

// Sees the first paint of a widget.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

// What the program block does, to the first painted list: the main window (the data file
// read, the list built), the options dialog, show, and the events until the list is painted.
// The empty vault (0) is the baseline of the others.
void BM_StartToFirstPaint(benchmark::State& state) {
    BenchProgram& w = benchProgramWith(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        TMain main(*w.host);
        TOption option(*w.host, &main);
        PaintWatch watch;
        main.lsvData->viewport()->installEventFilter(&watch);
        main.show();
        for (int round = 0; round < 1000 && !watch.painted; ++round)
            QCoreApplication::processEvents();
        if (!watch.painted) state.SkipWithError("the list was never painted");
    }
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Baseline_ReadAndCountLines) SIZES;
BENCHMARK(BM_LoadData_All) SIZES;
BENCHMARK(BM_LoadData_Genre) SIZES;
BENCHMARK(BM_OpenWindow) SIZES;
BENCHMARK(BM_StartToFirstPaint)->Arg(0) SIZES;

} // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv);
}
