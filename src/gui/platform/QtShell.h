#pragma once

#include "gui/platform/Shell.h"

#include <filesystem>

// Opens web addresses with QDesktopServices (the desktop's browser); any other text, one
// without a CP932 form, or one Qt cannot read as an http or https address is ignored.
class QtShell : public Shell {
public:
    void openWebAddress(const QString& text) override;

    // Opens a file of the program's own making in the desktop's program for its type (the
    // spreadsheet copies); false when no program took it (none is set up for the type, or
    // the platform cannot start one).
    static bool openFile(const std::filesystem::path& file);
};
