/*
 * Picks the program folder: the executable's own folder when its data folder (or, before that
 * exists, the folder itself) can be written and searched, or else a per-user data folder taken
 * from the environment.
 */
#include "platform/AppDir.h"

#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool writable(const fs::path& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

fs::path userDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "vaultrix";
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to /tmp.
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "vaultrix";
}

} // namespace

fs::path findAppDir(const fs::path& executableDir) {
    std::error_code ec;
    const fs::path data = executableDir / "data";
    if (fs::is_directory(data, ec) ? writable(data) : writable(executableDir)) return executableDir;
    return userDataDir();
}
