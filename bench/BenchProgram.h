#pragma once

// The running program for the window benchmarks: a main window over a generated vault on the
// offscreen platform, with the program's own services. Message boxes answer Yes, and a modal
// window is shown and handed to `drive` instead of waiting for a user.

#include "VaultGenerator.h"

#include "core/process/ProcMemoryStatus.h"
#include "core/settings/Options.h"
#include "gui/main/MainWindow.h"
#include "gui/platform/QtClipboard.h"
#include "gui/platform/QtClock.h"
#include "gui/platform/QtDialogs.h"
#include "gui/platform/QtHelpViewer.h"
#include "gui/platform/QtPrinters.h"
#include "gui/platform/QtShell.h"
#include "gui/platform/QtSound.h"
#include "gui/printing/PrinterList.h"
#include "gui/spreadsheet/DesktopSpreadsheet.h"
#include "gui/vault/VaultStart.h"

#include "core/files/Files.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include <functional>
#include <map>
#include <memory>

class BenchDialogs : public QtDialogs {
public:
    Button message(QWidget*, Box, const QString&, Buttons) override { return Yes; }
    // The dialog is shown (and so filled, as it fills itself when shown) and painted, then
    // handed to `drive`.
    int showModal(QDialog& dialog) override {
        dialog.show();
        QCoreApplication::processEvents();
        const int result = drive ? drive(dialog) : 0;
        dialog.hide();
        return result;
    }
    std::function<int(QDialog&)> drive;
};

struct BenchProgram {
    explicit BenchProgram(std::size_t count) {
        const std::filesystem::path appDir = dir.path().toStdString();
        writeDataFile(dataPath(appDir, "data.vx"), generateVault(count));
        host = std::make_unique<Host>(Host{dialogs, clipboard, help, sound, shell, clock, memory,
                                           spreadsheet, options, printers, appDir, appDir});
        open();
    }

    // The main window over the vault. A data folder takes one running program at a time, so
    // a benchmark that starts programs of its own closes this one first (close()) and
    // opens it again afterwards.
    void open() {
        vault = openVault(*host);
        main = std::make_unique<MainWindow>(*host, *vault);
        main->show();
    }
    void close() {
        main.reset();
        vault.reset();
    }

    QTemporaryDir dir;
    BenchDialogs dialogs;
    QtClipboard clipboard;
    QtHelpViewer help{QFont()};
    QtSound sound;
    QtShell shell;
    QtClock clock;
    ProcMemoryStatus memory;
    DesktopSpreadsheet spreadsheet{dir.path().toStdString(), {}};
    Options options;
    QtPrinters installedPrinters;
    PrinterList printers{installedPrinters};
    std::unique_ptr<Host> host;
    std::unique_ptr<Vault> vault;
    std::unique_ptr<MainWindow> main;
};

// One program per vault size, made on first use; cleared before the application ends.
inline std::map<std::size_t, std::unique_ptr<BenchProgram>> benchPrograms;

inline BenchProgram& benchProgramWith(std::size_t count) {
    auto& p = benchPrograms[count];
    if (!p) p = std::make_unique<BenchProgram>(count);
    return *p;
}

// main() of the window benchmarks: the offscreen platform, the benchmarks, then the programs
// closed before the application ends.
inline int benchMain(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchPrograms.clear();
    return 0;
}

// The baseline beside every figure: reading the same data file and counting its lines.
inline void BM_Baseline_ReadAndCountLines(benchmark::State& state) {
    BenchProgram& p = benchProgramWith(static_cast<std::size_t>(state.range(0)));
    const auto file = p.vault->dataFile();
    for (auto _ : state) {
        const std::string text = LoadStringFromFile(file);
        benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
    }
}
