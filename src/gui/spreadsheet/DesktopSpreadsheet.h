#pragma once

#include "gui/platform/Spreadsheet.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The program's spreadsheet: every workbook is written as a new .xlsx file in a private
// folder of this run ("Book1.xlsx", then "Book1 (2).xlsx", ...: an earlier one is never
// overwritten), readable by the user only, with its parts staged in that folder too
// (worksheet::writeXlsx), and opened by `open` (the desktop's program for the file's type).
// The files go when this object does (when the program ends), or earlier by removeWorkbooks.
// Without a folder (the user has no private one), nothing is written anywhere.
class DesktopSpreadsheet : public Spreadsheet {
public:
    // Opens a written workbook; false when no program took it. None: nothing is opened.
    using Opener = std::function<bool(const std::filesystem::path&)>;

    // `folder` empty: there is no private folder, and `noFolder` says why.
    DesktopSpreadsheet(std::filesystem::path folder, Opener open, std::string noFolder = {});
    ~DesktopSpreadsheet() override;
    DesktopSpreadsheet(const DesktopSpreadsheet&) = delete;
    DesktopSpreadsheet& operator=(const DesktopSpreadsheet&) = delete;

    void open(const worksheet::Workbook& book) override;
    void removeWorkbooks() override;

private:
    std::filesystem::path folder_;
    Opener open_;
    std::string noFolder_;
    std::vector<std::filesystem::path> written_;
};
