#include "core/files/AppDir.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {} // namespace

TEST(AppDir, ExecutableFolderUnlessItCannotHoldData) {
    TempDir dir;
    EXPECT_EQ(findAppDir(dir.path()), dir.path());

    ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
    // A folder that does not exist cannot take a data folder: the user's data folder does.
    EXPECT_EQ(findAppDir(dir / "missing"), dir / "xdg" / "vaultrix");
}

TEST(AppDir, UserDataFolderComesFromAbsolutePathsOnly) {
    TempDir dir;
    struct Case {
        std::optional<std::string> xdg, home;
        std::optional<std::filesystem::path> expected; // nullopt: there is none
    } cases[] = {
        {"/x/data", "/home/u", "/x/data/vaultrix"},
        {std::nullopt, "/home/u", "/home/u/.local/share/vaultrix"},
        {"", "/home/u", "/home/u/.local/share/vaultrix"},
        {"relative/data", "/home/u", "/home/u/.local/share/vaultrix"},
        {"/x/data", std::nullopt, "/x/data/vaultrix"},
        {std::nullopt, std::nullopt, std::nullopt},
        {"", "", std::nullopt},
        {"relative", "also/relative", std::nullopt},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        if (c.expected) {
            EXPECT_EQ(findAppDir(dir / "missing"), *c.expected);
        } else {
            try {
                findAppDir(dir / "missing");
                ADD_FAILURE() << "a data folder without HOME: " << c.xdg.value_or("unset");
            } catch (const NoDataFolder& e) {
                EXPECT_NE(std::string(e.what()).find("HOME"), std::string::npos);
            }
        }
        // A program folder that can hold the data needs neither.
        EXPECT_EQ(findAppDir(dir.path()), dir.path());
    }
}

// An installed copy (<prefix>/bin with <prefix>/share/vaultrix) keeps the data in the user's
// data folder, even where it could write beside itself, and finds its help in the share folder.
TEST(AppDir, InstalledCopyUsesTheUserFolderAndTheShareFolder) {
    TempDir dir;
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
    std::filesystem::create_directories(dir / "prefix" / "bin");
    EXPECT_EQ(findAppDir(dir / "prefix" / "bin"), dir / "prefix" / "bin");
    EXPECT_EQ(findProgramFile(dir / "prefix" / "bin", "vrix.html"), std::filesystem::path());

    writeBytes(dir / "prefix" / "share" / "vaultrix" / "vrix.html", "<html></html>");
    EXPECT_EQ(findAppDir(dir / "prefix" / "bin"), dir / "xdg" / "vaultrix");
    EXPECT_EQ(findProgramFile(dir / "prefix" / "bin", "vrix.html"),
              dir / "prefix" / "share" / "vaultrix" / "vrix.html");

    // A copy beside the program comes first.
    writeBytes(dir / "prefix" / "bin" / "vrix.html", "<html></html>");
    EXPECT_EQ(findProgramFile(dir / "prefix" / "bin", "vrix.html"),
              dir / "prefix" / "bin" / "vrix.html");
}
