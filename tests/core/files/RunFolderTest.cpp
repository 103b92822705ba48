#include "core/files/RunFolder.h"

#include "core/files/Files.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

const std::string kVariable = "環境変数XDG_RUNTIME_DIR";

} // namespace

// Only a folder that is the user's alone is taken; anything else is refused with the reason.
TEST(RunFolder, RuntimeFolderMustBeTheUsersAlone) {
    TempDir dir;
    const fs::path good = dir / "run";
    fs::create_directory(good);
    fs::permissions(good, fs::perms(0700));
    writeBytes(dir / "file", "x");
    fs::create_directory_symlink(good, dir / "link");
    const std::string at = "のフォルダ" + (dir / "open").string();
    struct Case {
        const char* name;
        std::optional<std::string> value; // nullopt: unset
        unsigned mode;                    // of dir/open, when used
        std::string refusal;              // empty: taken
    } cases[] = {
        {"unset", std::nullopt, 0, kVariable + "が設定されていません。"},
        {"empty", "", 0, kVariable + "が設定されていません。"},
        {"relative", "run/user", 0, kVariable + "（run/user）が絶対パスではありません。"},
        {"missing", (dir / "none").string(), 0,
         kVariable + "のフォルダ" + (dir / "none").string() + "がありません。"},
        {"a file", (dir / "file").string(), 0,
         kVariable + "の" + (dir / "file").string() + "はフォルダではありません。"},
        {"a link to a good folder", (dir / "link").string(), 0,
         kVariable + "の" + (dir / "link").string() + "はフォルダではありません。"},
        {"group may enter", (dir / "open").string(), 0710,
         kVariable + at +
             "は他のユーザーも使えるようになっています（自分だけが使えるのは chmod "
             "700 です）。"},
        {"others may read", (dir / "open").string(), 0704,
         kVariable + at +
             "は他のユーザーも使えるようになっています（自分だけが使えるのは chmod "
             "700 です）。"},
        {"others may enter", (dir / "open").string(), 0701,
         kVariable + at +
             "は他のユーザーも使えるようになっています（自分だけが使えるのは chmod "
             "700 です）。"},
        {"private", good.string(), 0, ""},
        {"private, read-only", (dir / "open").string(), 0500, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mode != 0) {
            fs::create_directories(dir / "open");
            fs::permissions(dir / "open", fs::perms(c.mode));
        }
        const RuntimeFolder folder = privateRuntimeFolder(c.value ? c.value->c_str() : nullptr);
        EXPECT_EQ(folder.refusal, c.refusal);
        EXPECT_EQ(bool(folder), c.refusal.empty());
        if (c.refusal.empty())
            EXPECT_EQ(folder.path, fs::path(*c.value));
        else
            EXPECT_TRUE(folder.path.empty());
    }
    // Another user's folder (only root can make one here).
    if (::geteuid() == 0) {
        fs::permissions(dir / "open", fs::perms(0700));
        ASSERT_EQ(::chown((dir / "open").c_str(), 65534, 65534), 0);
        EXPECT_EQ(privateRuntimeFolder((dir / "open").c_str()).refusal,
                  kVariable + at + "の所有者が自分ではありません。");
    }
}

// At start, the folders of copies that ended without removing theirs go, with what they
// hold; a running copy's folder (its lock held), and whatever is not a folder of ours, stay.
TEST(RunFolder, RemovesWhatNoRunningCopyHolds) {
    TempDir dir;
    const fs::path base = dir / "vaultrix";
    fs::create_directories(base / "run-crash1" / "inner");
    writeBytes(base / "run-crash1" / "Book1.xlsx", "clear");
    writeBytes(base / "run-crash1" / "inner" / "part", "clear");
    fs::create_directories(base / "run-killed");
    fs::create_directories(base / "run-running");
    writeBytes(base / "run-running" / "Book1.xlsx", "open in the spreadsheet");
    fs::create_directories(base / "notes");
    writeBytes(base / "run-file", "a file");
    // Older versions wrote their workbooks straight into the shared folder.
    writeBytes(base / "Book1.xlsx", "clear");
    writeBytes(base / "Book1 (2).xlsx", "clear");
    writeBytes(dir / "elsewhere.xlsx", "not ours");
    fs::create_symlink(dir / "elsewhere.xlsx", base / "Link.xlsx");
    fs::create_directories(dir / "elsewhere");
    writeBytes(dir / "elsewhere" / "keep", "k");
    fs::create_directory_symlink(dir / "elsewhere", base / "run-link");

    // The running copy: another process holds the lock of its folder.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open((base / "run-running").c_str(), O_RDONLY | O_DIRECTORY);
        ::flock(fd, LOCK_EX);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    fs::path mine;
    {
        RunFolder folder(base);
        mine = folder.path();
        EXPECT_EQ(mine.parent_path(), base);
        EXPECT_TRUE(mine.filename().string().starts_with("run-"));
        EXPECT_EQ(mine.filename().string().size(), 10u);
        EXPECT_EQ(modeOf(mine), 0700u);
        EXPECT_EQ(namesIn(base), sorted({"Link.xlsx", "notes", "run-file", "run-link",
                                         "run-running", mine.filename().string()}));
        EXPECT_EQ(readBytes(base / "run-running" / "Book1.xlsx"), "open in the spreadsheet");
        EXPECT_EQ(readBytes(dir / "elsewhere.xlsx"), "not ours");
        EXPECT_EQ(readBytes(dir / "elsewhere" / "keep"), "k");

        // Another copy starting now leaves this one's folder alone, and the first copy's
        // folder goes with it, with what it holds.
        writeBytes(mine / "Book1.xlsx", "mine");
        {
            RunFolder other(base);
            EXPECT_NE(other.path(), mine);
            EXPECT_EQ(readBytes(mine / "Book1.xlsx"), "mine");
        }
        EXPECT_EQ(namesIn(base), sorted({"Link.xlsx", "notes", "run-file", "run-link",
                                         "run-running", mine.filename().string()}));
    }
    EXPECT_FALSE(fs::exists(mine));

    // Once the running copy has ended, its folder is a leftover too.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    {
        RunFolder folder(base);
        EXPECT_FALSE(fs::exists(base / "run-running"));
    }
    EXPECT_EQ(namesIn(base),
              (std::vector<std::string>{"Link.xlsx", "notes", "run-file", "run-link"}));
    ::close(ready[0]);
    ::close(ready[1]);
}

// The shared folder is made private (mode 0700); one that is a link, or another user's, is
// refused.
TEST(RunFolder, SharedFolderIsTheUsersOwn) {
    TempDir dir;
    const fs::path base = dir / "vaultrix";
    { RunFolder folder(base); }
    EXPECT_EQ(modeOf(base), 0700u);
    fs::permissions(base, fs::perms(0755)); // as an older version left it
    { RunFolder folder(base); }
    EXPECT_EQ(modeOf(base), 0700u);

    fs::create_directories(dir / "target");
    fs::create_directory_symlink(dir / "target", dir / "linked");
    try {
        RunFolder folder(dir / "linked");
        ADD_FAILURE() << "a link was taken";
    } catch (const FileError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("ディレクトリ" + (dir / "linked").string() +
                                                      "を開けません。"))
            << e.what();
    }
    EXPECT_TRUE(namesIn(dir / "target").empty());
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(base.c_str(), 65534, 65534), 0);
        try {
            RunFolder folder(base);
            ADD_FAILURE() << "another user's folder was taken";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "ディレクトリ" + base.string() + "の所有者が自分ではないので、使えません。");
        }
    }
}
