#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace worksheet {

struct Workbook;

// The workbook could not be written (the folder, the disk, the library said no).
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `book` as a new .xlsx file in `folder` and returns its path: "<name>.xlsx", or
// "<name> (2).xlsx", "<name> (3).xlsx", ... when the name is taken (a file already there is
// never touched). The file is readable and writable by its owner only (0600). While it is
// written, the workbook's parts are staged in temporary files in `folder` itself, never in
// the system's temporary folder, and they are gone afterwards.
//
// A workbook that a sheet cannot hold is Refused (checkFits) before anything is made; one
// that cannot be written is a WriteError, and no file is left.
std::filesystem::path writeXlsx(const Workbook& book, const std::filesystem::path& folder,
                                const std::string& name);

} // namespace worksheet
