#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A private temporary folder for the files of one benchmark program, removed when it ends.
// The removal is registered once the folder's path is made, so that it runs before the path
// itself is destroyed at exit.
inline const std::filesystem::path& benchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vaultrix-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    static const bool removedAtExit =
        (std::atexit([] { std::filesystem::remove_all(folder); }), true);
    (void)removedAtExit;
    return folder;
}
