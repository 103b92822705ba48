#pragma once

#include <filesystem>

class Dialogs;

// The platform services handed to every window, and the program folder whose data/ folder
// holds the user's files.
struct Host {
    Dialogs& dialogs;
    std::filesystem::path AppDir;
};
