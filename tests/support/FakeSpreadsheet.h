#pragma once

#include "core/sheet/SheetLimits.h"
#include "core/sheet/Workbook.h"
#include "core/sheet/XlsxWriter.h"
#include "gui/platform/Spreadsheet.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The spreadsheet for tests: keeps every workbook that it takes, as the program's would write
// and open it. It refuses what the program's refuses, by the same check (worksheet::checkFits),
// and otherwise answers as set up: no private folder (and why), a write that fails, or no
// program to open the file (the file left behind).
class FakeSpreadsheet : public Spreadsheet {
public:
    void open(const worksheet::Workbook& book) override {
        ++handed;
        if (noFolder) throw NoPrivateFolder(*noFolder);
        worksheet::checkFits(book);
        if (cannotWrite) throw worksheet::WriteError("the disk is full");
        books.push_back(book);
        if (notOpened) throw NotOpened(*notOpened);
    }
    void removeWorkbooks() override { ++removals; }

    std::vector<worksheet::Workbook> books; // written
    int handed = 0, removals = 0;
    std::optional<std::string> noFolder; // no private folder, and why
    bool cannotWrite = false;
    std::optional<std::filesystem::path> notOpened; // the file left behind
};
