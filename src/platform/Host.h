#pragma once

#include <filesystem>

class Clipboard;
class Clock;
class Dialogs;
class HelpViewer;
class Shell;
class Sound;

// The platform services handed to every window, and the program folder whose data/ folder
// holds the user's files.
struct Host {
    Dialogs& dialogs;
    Clipboard& clipboard;
    HelpViewer& help;
    Sound& sound;
    Shell& shell;
    Clock& clock;
    std::filesystem::path AppDir;
};
