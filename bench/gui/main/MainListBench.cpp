// The main window on the offscreen platform: LoadData (the rows, the genre items, the view;
// it only leaves the lines for the distinct-value lists to offer, which the first editing
// dialog builds) and the commands, beside a baseline that reads the same data file and counts
// its lines.

#include "BenchProgram.h"

#include "core/files/Files.h"
#include "gui/editing/EntryDialog.h"
#include "gui/options/OptionsDialog.h"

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
    MainWindow& main = *benchProgramWith(static_cast<std::size_t>(state.range(0))).main;
    for (auto _ : state) {
        benchmark::DoNotOptimize(main.LoadData({}));
        QCoreApplication::processEvents();
    }
}

void BM_LoadData_Genre(benchmark::State& state) {
    MainWindow& main = *benchProgramWith(static_cast<std::size_t>(state.range(0))).main;
    for (auto _ : state) {
        benchmark::DoNotOptimize(main.LoadData("Work"));
        QCoreApplication::processEvents();
    }
}

// The whole start-up of the window: reading the file and the first LoadData.
void BM_OpenWindow(benchmark::State& state) {
    BenchProgram& w = benchProgramWith(static_cast<std::size_t>(state.range(0)));
    w.close();
    for (auto _ : state) {
        const std::unique_ptr<Vault> vault = openVault(*w.host);
        if (!vault) {
            state.SkipWithError("the program did not start");
            break;
        }
        MainWindow main(*w.host, *vault);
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

// What the program block does, to the first painted list: the vault opened (the data file
// read), the options read, the main window (the list built), show, and the events until the list is
// painted. The empty vault (0) is the baseline of the others.
void BM_StartToFirstPaint(benchmark::State& state) {
    BenchProgram& w = benchProgramWith(static_cast<std::size_t>(state.range(0)));
    w.close();
    for (auto _ : state) {
        const std::unique_ptr<Vault> vault = openVault(*w.host);
        if (!vault) {
            state.SkipWithError("the program did not start");
            break;
        }
        loadOptions(*w.host, nullptr);
        MainWindow main(*w.host, *vault);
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

MainWindow& mainWith(const benchmark::State& state) {
    return *benchProgramWith(static_cast<std::size_t>(state.range(0))).main;
}

// Shows every genre ("（すべて）", the first item), as the window starts.
void showAllGenres(MainWindow& main) {
    main.cmbGenre->setCurrentIndex(0);
    main.cmbGenreChange();
}

void BM_Action_GenreSwitch(benchmark::State& state) {
    MainWindow& main = mainWith(state);
    int index = 0;
    for (auto _ : state) {
        // Between all genres (item 0) and one genre.
        index = index == 0 ? 1 : 0;
        main.cmbGenre->setCurrentIndex(index);
        main.cmbGenreChange();
    }
    showAllGenres(main);
}

// Find next from the first row over the whole list (every genre shown), finding nothing.
void BM_Action_FindNextNoMatch(benchmark::State& state) {
    MainWindow& main = mainWith(state);
    showAllGenres(main);
    if (static_cast<std::size_t>(main.rowCount()) != main.vault.EntryList.size())
        state.SkipWithError("the list does not show every entry");
    main.selectRow(0);
    main.SearchBuffer = "no such title anywhere";
    for (auto _ : state)
        main.mnuFindNClick();
}

void BM_Action_MoveDownAndUp(benchmark::State& state) {
    MainWindow& main = mainWith(state);
    for (auto _ : state) {
        main.selectRow(main.rowCount() / 2);
        main.mnuDownClick();
        main.mnuUpClick();
    }
}

// Opens the add dialog and closes it; `first`: as the first editing dialog after the start,
// which builds the four distinct-value lists from every entry (the start leaves the lines for
// them to offer, put back before each round, untimed), or again, over the lists already built.
// Either way the dialog's drop-down lists are filled when it shows.
void openAddDialog(benchmark::State& state, bool first) {
    BenchProgram& p = benchProgramWith(static_cast<std::size_t>(state.range(0)));
    bool filled = true;
    p.dialogs.drive = [&](QDialog& dialog) {
        filled = filled && static_cast<EntryDialog&>(dialog).cmbLogin->count() > 0;
        return int(QDialog::Rejected);
    };
    if (!first) p.main->vault.LoginList(); // built once, before the timing
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            p.main->vault.clearChoices();
            p.main->vault.offerChoices();
            state.ResumeTiming();
        }
        p.main->mnuAddClick();
    }
    p.dialogs.drive = nullptr;
    if (!filled) state.SkipWithError("the drop-down list of login names was empty");
}
void BM_Action_OpenAddDialog_First(benchmark::State& state) {
    openAddDialog(state, true);
}
void BM_Action_OpenAddDialog_Again(benchmark::State& state) {
    openAddDialog(state, false);
}

// Adds an entry through the add dialog, then deletes it (the deletion is asked and answered).
void BM_Action_AddAndDelete(benchmark::State& state) {
    BenchProgram& p = benchProgramWith(static_cast<std::size_t>(state.range(0)));
    p.dialogs.drive = [](QDialog& dialog) {
        auto& add = static_cast<EntryDialog&>(dialog);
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
    MainWindow& main = mainWith(state);
    for (auto _ : state) {
        main.vault.DataModified = true;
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
BENCHMARK(BM_Action_OpenAddDialog_First) SIZES;
BENCHMARK(BM_Action_OpenAddDialog_Again) SIZES;
BENCHMARK(BM_Action_AddAndDelete) SIZES;
BENCHMARK(BM_Action_CloseWithSave) SIZES;

} // namespace

int main(int argc, char** argv) {
    return benchMain(argc, argv);
}
