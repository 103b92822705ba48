#pragma once

#include <filesystem>

class Clipboard;
class Clock;
class Dialogs;
class HelpViewer;
class MemoryStatus;
class Shell;
class Sound;
class Spreadsheet;

// The platform services handed to every window, the program folder whose data/ folder holds
// the user's files, and the folder of the executable, where the files that ship with the
// program are looked for.
struct Host {
    Dialogs& dialogs;
    Clipboard& clipboard;
    HelpViewer& help;
    Sound& sound;
    Shell& shell;
    Clock& clock;
    MemoryStatus& memory;
    Spreadsheet& spreadsheet;
    std::filesystem::path AppDir;
    std::filesystem::path ProgramDir;
};
