#pragma once

#include <filesystem>

class Clipboard;
class Clock;
class Dialogs;
class HelpViewer;
class MemoryStatus;
struct Options;
class PrinterList;
class Shell;
class Sound;
class Spreadsheet;

// The platform services handed to every window, the user's options (one value for the whole
// run, owned by the program), the program folder whose data/ folder holds the user's files,
// and the folder of the executable, where the files that ship with the program are looked for.
struct Host {
    Dialogs& dialogs;
    Clipboard& clipboard;
    HelpViewer& help;
    Sound& sound;
    Shell& shell;
    Clock& clock;
    MemoryStatus& memory;
    Spreadsheet& spreadsheet;
    Options& options;
    // The installed printers and the printer that printing goes to.
    PrinterList& printers;
    std::filesystem::path AppDir;
    std::filesystem::path ProgramDir;
};
