#include "core/files/Files.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Files other than `keep` in `folder`: leftovers of a failed save.
std::vector<std::string> othersIn(const fs::path& folder, const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != keep) names.push_back(e.path().filename().string());
    return names;
}

void expectMessage(const std::function<void()>& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message);
    }
}

} // namespace

TEST(Files, SaveCreatesFoldersAndKeepsSecretsPrivate) {
    TempDir dir;
    const fs::path file = dir / "a/b/data/data.vx";
    SaveStringToFile(file, std::string("x\0y\r\n", 5));
    EXPECT_EQ(readBytes(file), std::string("x\0y\r\n", 5));
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(dir / "a/b/data"), 0700u);
    EXPECT_EQ(LoadStringFromFile(file), std::string("x\0y\r\n", 5));
    EXPECT_EQ(FindFile(file).size, 5u);

    SaveStringToFile(file, "");
    EXPECT_EQ(readBytes(file), "");
    EXPECT_TRUE(othersIn(file.parent_path(), "data.vx").empty());
}

TEST(Files, NormalFilesFollowTheUmask) {
    TempDir dir;
    const mode_t old = ::umask(022);
    SaveStringToFile(dir / "option.dat", "[a]\r\n", FileMode::Normal);
    ::umask(old);
    EXPECT_EQ(modeOf(dir / "option.dat"), 0644u);
}

TEST(Files, ReportsMissingFilesAndFolders) {
    TempDir dir;
    const fs::path missing = dir / "none.vx";
    expectMessage([&] { LoadStringFromFile(missing); },
                  missing.string() + "の情報の取得に失敗しました。");
    expectMessage([&] { FindFile(missing); }, missing.string() + "の情報の取得に失敗しました。");

    writeBytes(dir / "plain", "not a folder");
    expectMessage([&] { SaveStringToFile(dir / "plain/data/data.vx", "x"); },
                  "ディレクトリ" + (dir / "plain").string() + "が作れません。");
}

TEST(Files, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    const fs::path file = dir / "data.vx";
    writeBytes(file, "old contents");

    // The write itself fails half-way: the file size limit stops it after a few bytes.
    {
        FileSizeLimit limit(4);
        expectMessage([&] { SaveStringToFile(file, std::string(100, 'n')); },
                      file.string() + "の書き込みに失敗しました。");
    }
    EXPECT_EQ(readBytes(file), "old contents");
    EXPECT_TRUE(othersIn(dir.path(), "data.vx").empty());

    // The rename fails: a folder stands where the file should go.
    fs::create_directory(dir / "taken");
    expectMessage([&] { SaveStringToFile(dir / "taken", "x"); }, (dir / "taken").string());
    EXPECT_TRUE(fs::is_directory(dir / "taken"));
    EXPECT_EQ(othersIn(dir.path(), "data.vx"), std::vector<std::string>{"taken"});
}

// Root writes into read-only folders, so under root the save runs in a child process that
// has become the unprivileged user "nobody", owner of the folder.
TEST(Files, ReadOnlyFolderRefusesTheSave) {
    TempDir dir;
    const fs::path file = dir / "data/data.vx";
    writeBytes(file, "old");
    fs::permissions(dir / "data", fs::perms::owner_read | fs::perms::owner_exec);
    const auto refused = [&] {
        try {
            SaveStringToFile(file, "new");
        } catch (const FileError& e) {
            return std::string(e.what()).starts_with(file.string() + "の書き込みに失敗しました。");
        }
        return false;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(refused());
    } else {
        constexpr uid_t nobody = 65534;
        fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
        ASSERT_EQ(::chown((dir / "data").c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool ok = ::setgid(nobody) == 0 && ::setuid(nobody) == 0 && refused();
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(readBytes(file), "old");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"data.vx"});
}

// Only the program's own temporary files are cleared, and only those whose save has ended:
// a user's file that happens to look like "." + name + "." + six characters stays, and so
// does the temporary file of a save still running (it holds a lock on it).
TEST(Files, ClearsOnlyItsOwnTemporaryFilesOfEndedSaves) {
    TempDir dir;
    const fs::path file = dir / "x.csv";
    writeBytes(dir / ".x.csv.backup", "the user's own");
    writeBytes(dir / ".data.vx.backup", "the user's own too");
    writeBytes(file, "old");

    // A save killed half-way left its temporary file behind; another save is running now.
    SaveStringToFile(file, "first");
    const fs::path ended = dir / (temporaryName("x.csv") + "abc123");
    const fs::path running = dir / (temporaryName("x.csv") + "def456");
    writeBytes(ended, "cut off");
    writeBytes(running, "being written");
    const int held = ::open(running.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    SaveStringToFile(file, "second");
    removeTemporaryFiles(dir.path(), {"data.vx"});

    EXPECT_EQ(readBytes(file), "second");
    EXPECT_EQ(readBytes(dir / ".x.csv.backup"), "the user's own");
    EXPECT_EQ(readBytes(dir / ".data.vx.backup"), "the user's own too");
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_EQ(readBytes(running), "being written");
    ::close(held);
    SaveStringToFile(file, "third");
    EXPECT_FALSE(fs::exists(running));
    std::vector<std::string> left = othersIn(dir.path(), "x.csv");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".data.vx.backup", ".x.csv.backup"}));
}

// Nothing but a regular file is read or written through: a FIFO fails at once instead of
// hanging, a link is neither followed by a read nor written through by a save (the save's
// rename replaces the link itself).
TEST(Files, NoFileInPlaceOfAFileIsReadOrWrittenThrough) {
    TempDir dir;
    writeBytes(dir / "target", "target");
    std::filesystem::permissions(dir / "target", fs::perms(0644));
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"link", [&](const fs::path& p) { fs::create_symlink(dir / "target", p); }},
        {"dangling link", [&](const fs::path& p) { fs::create_symlink(dir / "none", p); }},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "data.vx";
        fs::remove_all(file);
        c.make(file);
        expectMessage([&] { LoadStringFromFile(file); },
                      fs::is_directory(file)
                          ? file.string() + "の読み込みに失敗しました。(Is a directory)"
                          : file.string() + "は通常のファイルではないので、読み込めません。");
        expectMessage(
            [&] {
                bool created = false;
                ::close(openPrivateFile(file, created));
            },
            file.string() + "は通常のファイルではないので、書き込めません。");
        if (!fs::is_directory(file)) {
            SaveStringToFile(file, "saved");
            EXPECT_FALSE(fs::is_symlink(file));
            EXPECT_EQ(readBytes(file), "saved");
            EXPECT_EQ(modeOf(file), 0600u);
            EXPECT_FALSE(fs::exists(dir / "none"));
        }
        EXPECT_EQ(readBytes(dir / "target"), "target");
        EXPECT_EQ(modeOf(dir / "target"), 0644u);
    }

    // A file for another writer is made the owner's alone, new or already there, and emptied
    // for it.
    const fs::path pdf = dir / "print.pdf";
    bool created = false;
    ::close(openPrivateFile(pdf, created));
    EXPECT_TRUE(created);
    EXPECT_EQ(modeOf(pdf), 0600u);
    writeBytes(pdf, "old");
    fs::permissions(pdf, fs::perms(0644));
    ::close(openPrivateFile(pdf, created));
    EXPECT_FALSE(created);
    EXPECT_EQ(modeOf(pdf), 0600u);
    EXPECT_EQ(readBytes(pdf), "");
}

// The lock is taken only on a folder that is the user's own: owned by them and writable by
// nobody else.
TEST(Files, FolderLockRefusesAFolderOthersControl) {
    TempDir dir;
    const fs::path data = dir / "data";
    for (const unsigned mode : {0777u, 0770u, 0703u, 0730u}) {
        SCOPED_TRACE(mode);
        fs::create_directories(data);
        fs::permissions(data, fs::perms(mode));
        expectMessage([&] { FolderLock lock(data); },
                      "ディレクトリ" + data.string() +
                          "は他のユーザーも書き込めるので、使えません。");
    }
    // Taken, it is held: a second lock on the folder is not, until the first ends.
    for (const unsigned mode : {0700u, 0755u, 0750u}) {
        SCOPED_TRACE(mode);
        fs::permissions(data, fs::perms(mode));
        {
            FolderLock lock(data);
            EXPECT_TRUE(lock.held());
            EXPECT_EQ(lock.lockError(), 0);
            FolderLock second(data);
            EXPECT_FALSE(second.held());
        }
        EXPECT_TRUE(FolderLock(data).held());
    }
}

// Older versions and copies from elsewhere leave the data folder and its files readable by
// others: makePrivate makes the folder 0700 and each regular file 0600 (tighter modes stay),
// leaves links, what they name and subfolders alone, and says whether it changed anything.
TEST(Files, FolderLockMakesTheFolderAndItsFilesPrivate) {
    TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data / "sub");
    struct File {
        const char* name;
        unsigned mode, after;
    } const files[] = {
        {"data.vx", 0644, 0600}, {"option.dat", 0644, 0600}, {"setting.ini", 0666, 0600},
        {"script", 0755, 0600},  {"own.txt", 0600, 0600},    {"readonly", 0400, 0400},
        {"odd", 0604, 0600},
    };
    for (const File& f : files) {
        writeBytes(data / f.name, "x");
        fs::permissions(data / f.name, fs::perms(f.mode));
    }
    writeBytes(dir / "elsewhere", "y");
    fs::permissions(dir / "elsewhere", fs::perms(0644));
    fs::create_symlink(dir / "elsewhere", data / "link");
    fs::permissions(data / "sub", fs::perms(0755));
    fs::permissions(data, fs::perms(0755));
    {
        FolderLock lock(data);
        ASSERT_TRUE(lock.held());
        EXPECT_TRUE(lock.makePrivate());
        EXPECT_EQ(modeOf(data), 0700u);
        for (const File& f : files)
            EXPECT_EQ(modeOf(data / f.name), f.after) << f.name;
        EXPECT_EQ(modeOf(dir / "elsewhere"), 0644u);
        EXPECT_EQ(modeOf(data / "sub"), 0755u);
        EXPECT_FALSE(lock.makePrivate()); // nothing left to change
    }
    // A folder of 0750 alone is changed too.
    fs::permissions(data, fs::perms(0750));
    FolderLock lock(data);
    EXPECT_TRUE(lock.makePrivate());
    EXPECT_EQ(modeOf(data), 0700u);
}
