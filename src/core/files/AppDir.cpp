/*
 * Decides where the user's files live and where shipped files are found. findAppDir keeps the
 * executable's folder for a writable copy that is not installed, and otherwise falls back to
 * userDataDir. Both findAppDir and findProgramFile use installedShareDir, which is
 * <prefix>/share/vaultrix for an executable in <prefix>/bin.
 */
#include "core/files/AppDir.h"

#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool writable(const fs::path& folder) {
    // Write and search permission together are what creating files inside the folder takes.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The value of an environment variable when it is an absolute path; relative values are
// ignored, as the XDG base directory rules say.
const char* absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

fs::path userDataDir() {
    if (const char* xdg = absoluteFromEnvironment("XDG_DATA_HOME"))
        return fs::path(xdg) / "vaultrix";
    if (const char* home = absoluteFromEnvironment("HOME"))
        return fs::path(home) / ".local" / "share" / "vaultrix";
    throw NoDataFolder("データを保存するフォルダが決められません。プログラムのフォルダには"
                       "書き込めず、環境変数 HOME も XDG_DATA_HOME も設定されていません。");
}

fs::path installedShareDir(const fs::path& executableDir) {
    return executableDir.parent_path() / "share" / "vaultrix";
}

bool installedCopy(const fs::path& executableDir) {
    std::error_code ec;
    return executableDir.filename() == "bin" &&
           fs::is_directory(installedShareDir(executableDir), ec);
}

} // namespace

fs::path findAppDir(const fs::path& executableDir) {
    std::error_code ec;
    const fs::path data = executableDir / "data";
    // When data/ already exists it must be writable; otherwise the executable's folder must be
    // writable, so that data/ can be made there.
    if (!installedCopy(executableDir) &&
        (fs::is_directory(data, ec) ? writable(data) : writable(executableDir)))
        return executableDir;
    return userDataDir();
}

fs::path findProgramFile(const fs::path& executableDir, std::string_view name) {
    std::error_code ec;
    // The executable's folder is tried first, so a file beside the executable wins over the
    // installed one.
    for (const fs::path& folder : {executableDir, installedShareDir(executableDir)}) {
        const fs::path file = folder / name;
        if (fs::is_regular_file(file, ec)) return file;
    }
    return {};
}
