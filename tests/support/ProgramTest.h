#pragma once

#include "gui/main/MainWindow.h"
#include "gui/options/OptionsDialog.h"
#include "gui/vault/VaultStart.h"

#include "FakePlatform.h"
#include "TestFiles.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

// The program running over a fresh folder whose data file holds `entries`: the vault opened,
// the options read and the main window, as the program block makes them.
class ProgramTest : public testing::Test {
protected:
    // Before any fixture's members go: a derived fixture's real service the window uses.
    void TearDown() override {
        main.reset();
        vault.reset();
    }

    // `host`: the platform's services (by default the fakes; a test of a real seam puts its
    // real one among them).
    void startWith(const std::vector<std::string>& entries) { startWith(entries, platform.host); }
    void startWith(const std::vector<std::string>& entries, Host& host) {
        MainData data;
        data.EntryList = entries;
        writeDataFile(dataPath(dir.path(), "data.vx"), data);
        vault = openVault(host);
        ASSERT_NE(vault, nullptr);
        loadOptions(host, nullptr);
        main = std::make_unique<MainWindow>(host, *vault);
        main->show();
        QApplication::setActiveWindow(main.get());
    }

    TempDir dir;
    FakePlatform platform{dir.path()};
    std::unique_ptr<Vault> vault;
    std::unique_ptr<MainWindow> main;
    // The options of the run, as the windows read them.
    Options& options = platform.options;
};
