/*
 * Writes each workbook into this run's private folder, keeps every written path, and deletes them
 * all on removeWorkbooks or at destruction.
 */
#include "gui/spreadsheet/DesktopSpreadsheet.h"

#include "core/sheet/XlsxWriter.h"

#include <sys/stat.h>

DesktopSpreadsheet::DesktopSpreadsheet(std::filesystem::path folder, Opener open,
                                       std::string noFolder)
    : folder_(std::move(folder)), open_(std::move(open)), noFolder_(std::move(noFolder)) {}

DesktopSpreadsheet::~DesktopSpreadsheet() {
    // The workbooks hold the table in clear: they go with the program.
    removeWorkbooks();
}

void DesktopSpreadsheet::removeWorkbooks() {
    // Errors go into ec and are ignored, so a file that is already gone stops no other removal.
    std::error_code ec;
    for (const std::filesystem::path& file : written_)
        std::filesystem::remove(file, ec);
    written_.clear();
}

void DesktopSpreadsheet::open(const worksheet::Workbook& book) {
    if (folder_.empty()) throw NoPrivateFolder(noFolder_);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    ::chmod(folder_.c_str(), 0700);
    const std::filesystem::path file = worksheet::writeXlsx(book, folder_, "Book1");
    // The path is recorded before the opener runs, so the file is removed later even when no
    // program takes it.
    written_.push_back(file);
    if (open_ && !open_(file)) throw NotOpened(file);
}
