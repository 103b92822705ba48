#pragma once

#include <filesystem>

// The program folder whose data/ folder holds the user's files: the executable's folder, or
// the user's data folder ($XDG_DATA_HOME/vaultrix, by default ~/.local/share/vaultrix) when
// a data folder cannot be made or written there (an installed copy).
std::filesystem::path findAppDir(const std::filesystem::path& executableDir);
