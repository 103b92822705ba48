#include "platform/AppDir.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(AppDir, ExecutableFolderUnlessItCannotHoldData) {
    TempDir dir;
    EXPECT_EQ(findAppDir(dir.path()), dir.path());

    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    // A folder that does not exist cannot take a data folder: the user's data folder does.
    EXPECT_EQ(findAppDir(dir / "missing"), dir / "xdg" / "vaultrix");
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
