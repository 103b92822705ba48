#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

// There is nowhere to keep the user's files: the program's folder cannot hold them and the
// environment names no home or data folder. The message says so in Japanese.
class NoDataFolder : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program folder whose data/ folder holds the user's files: the executable's folder, or
// the user's data folder ($XDG_DATA_HOME/vaultrix, by default ~/.local/share/vaultrix) when
// a data folder cannot be made or written there, and always for an installed copy. Throws
// NoDataFolder when the user's data folder is needed but neither XDG_DATA_HOME nor HOME names
// an absolute folder (a shared folder such as /tmp is never taken instead).
std::filesystem::path findAppDir(const std::filesystem::path& executableDir);

// A file that ships with the program (the help document): beside the executable, or in an
// installed copy (executable in <prefix>/bin) in <prefix>/share/vaultrix. Empty when neither
// exists.
std::filesystem::path findProgramFile(const std::filesystem::path& executableDir,
                                      std::string_view name);
