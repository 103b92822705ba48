#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace worksheet {
struct Workbook;
}

// The desktop's spreadsheet program, as the table editor's copy reaches it: a workbook is
// written where only the user can read it and opened there. The workbooks hold passwords in
// clear, so they go when the program ends (or when removeWorkbooks is called).
//
// What open throws:
// - NoPrivateFolder: there is no private folder for the workbook; nothing is written.
// - worksheet::Refused: the workbook holds what a sheet cannot; nothing is written.
// - NotOpened: the workbook was written, but no program opened it; its file stays.
// - any other std::exception: the workbook could not be written; no file is left.
class Spreadsheet {
public:
    virtual ~Spreadsheet() = default;
    virtual void open(const worksheet::Workbook& book) = 0;
    // Removes the workbooks written so far (also those open in the spreadsheet program).
    virtual void removeWorkbooks() = 0;
};

// The text says why there is no private folder (UTF-8, Japanese, for the user).
class NoPrivateFolder : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NotOpened : public std::runtime_error {
public:
    explicit NotOpened(std::filesystem::path file)
        : std::runtime_error("no program opened " + file.string()), file_(std::move(file)) {}
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};
