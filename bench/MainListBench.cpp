// The main window's LoadData (rows, distinct-value lists, genre items, the view) on the
// offscreen platform, beside a baseline that reads the same data file and counts its lines.

#include "BenchProgram.h"

#include "platform/Files.h"
#include "editing/frmAddItem.h"
#include "settings/frmOption.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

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
    w.main.reset();
    for (auto _ : state) {
        TMain main(*w.host);
        if (main.Terminated) state.SkipWithError("the program did not start");
        benchmark::DoNotOptimize(main.rowCount());
    }
    w.open();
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
    w.main.reset();
    for (auto _ : state) {
        TMain main(*w.host);
        if (main.Terminated) state.SkipWithError("the program did not start");
        TOption option(*w.host, &main);
        PaintWatch watch;
        main.lsvData->viewport()->installEventFilter(&watch);
        main.show();
        for (int round = 0; round < 1000 && !watch.painted; ++round)
            QCoreApplication::processEvents();
        if (!watch.painted) state.SkipWithError("the list was never painted");
    }
    w.open();
}

// The commands of the main window, as the menu or the keys start them. Each benchmark undoes
// what it did where the next run would otherwise differ.

TMain& mainWith(const benchmark::State& state) {
    return *benchProgramWith(static_cast<std::size_t>(state.range(0))).main;
}

void BM_Action_GenreSwitch(benchmark::State& state) {
    TMain& main = mainWith(state);
    int index = 0;
    for (auto _ : state) {
        // Between all genres and one genre.
        index = index == 1 ? 2 : 1;
        main.cmbGenre->setCurrentIndex(index);
        main.cmbGenreChange();
    }
    main.cmbGenre->setCurrentIndex(1);
    main.cmbGenreChange();
}

void BM_Action_FindNextNoMatch(benchmark::State& state) {
    TMain& main = mainWith(state);
    main.selectRow(0);
    main.SearchBuffer = "no such title anywhere";
    for (auto _ : state)
        main.mnuFindNClick();
}

void BM_Action_MoveDownAndUp(benchmark::State& state) {
    TMain& main = mainWith(state);
    for (auto _ : state) {
        main.selectRow(main.rowCount() / 2);
        main.mnuDownClick();
        main.mnuUpClick();
    }
}

// Opens the add dialog, with its four drop-down lists filled, and closes it.
void BM_Action_OpenAddDialog(benchmark::State& state) {
    BenchProgram& p = benchProgramWith(static_cast<std::size_t>(state.range(0)));
    p.dialogs.drive = [](QDialog&) { return int(QDialog::Rejected); };
    for (auto _ : state)
        p.main->mnuAddClick();
    p.dialogs.drive = nullptr;
}

// Adds an entry through the add dialog, then deletes it (the deletion is asked and answered).
void BM_Action_AddAndDelete(benchmark::State& state) {
    BenchProgram& p = benchProgramWith(static_cast<std::size_t>(state.range(0)));
    p.dialogs.drive = [](QDialog& dialog) {
        auto& add = static_cast<TAddItem&>(dialog);
        add.txtTitle->setText(QStringLiteral("ベンチマークの項目"));
        add.btnAdd->click();
        return dialog.result();
    };
    for (auto _ : state) {
        p.main->mnuAddClick();
        p.main->selectRow(p.main->rowCount() - 1);
        p.main->mnuDeleteClick();
    }
    p.dialogs.drive = nullptr;
}

// Closing with the answer "save": the data file written atomically.
void BM_Action_CloseWithSave(benchmark::State& state) {
    TMain& main = mainWith(state);
    for (auto _ : state) {
        main.DataModified = true;
        QCloseEvent event;
        main.FormClose(&event);
    }
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Baseline_ReadAndCountLines) SIZES;
BENCHMARK(BM_LoadData_All) SIZES;
BENCHMARK(BM_LoadData_Genre) SIZES;
BENCHMARK(BM_OpenWindow) SIZES;
BENCHMARK(BM_StartToFirstPaint)->Arg(0) SIZES;
BENCHMARK(BM_Action_GenreSwitch) SIZES;
BENCHMARK(BM_Action_FindNextNoMatch) SIZES;
BENCHMARK(BM_Action_MoveDownAndUp) SIZES;
BENCHMARK(BM_Action_OpenAddDialog) SIZES;
BENCHMARK(BM_Action_AddAndDelete) SIZES;
BENCHMARK(BM_Action_CloseWithSave) SIZES;

} // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv);
}
