// The program block through the real program: the built executable, copied into a fresh
// folder (so that its data folder is a private one beside it) and started on the offscreen
// platform with a user who leaves at once (tests/tools/LeavingUser.cpp, preloaded: it
// answers every box with its escape button, leaves the login with Exit, closes any other
// window, and reports each window shown). When start-up ends the program, no window but the
// error box or the login opens, the program ends by itself, and nothing in its folder
// changes.

#include "SkipOrFail.h"
#include "TestFiles.h"

#include "core/entries/EntryData.h"
#include "core/files/Files.h"
#include "core/sealing/SealedFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Snapshot = std::map<std::string, std::string>;

// Every file and folder under the program folder with its bytes (folders: "<folder>"; the
// program itself is only named).
Snapshot snapshot(const fs::path& root) {
    Snapshot out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        out[name] = entry.is_directory() ? std::string("<folder>")
                    : name == "vaultrix" ? std::string("<program>")
                                         : readBytes(entry.path());
    }
    return out;
}

// The names that came, went or changed.
std::string changes(const Snapshot& before, const Snapshot& after) {
    std::string out;
    for (const auto& [name, bytes] : after) {
        const auto it = before.find(name);
        if (it == before.end())
            out += " added " + name + ";";
        else if (it->second != bytes)
            out += " changed " + name + ";";
    }
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) out += " removed " + name + ";";
    return out;
}

class ProgramBlockTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(program());
        std::error_code ec;
        fs::create_hard_link(VAULTRIX_PROGRAM, program() / "vaultrix", ec);
        if (ec) fs::copy_file(VAULTRIX_PROGRAM, program() / "vaultrix");
        fs::create_directories(dir / "runtime");
        fs::permissions(dir / "runtime", fs::perms::owner_all);
    }

    fs::path program() const { return dir / "program"; }
    fs::path dataFile() const { return program() / "data" / "data.vx"; }

    // Starts the program and lets the user leave; the exit status. `shown` gets the windows
    // that opened, as the user reported them.
    int start(std::vector<std::string>& shown, const std::string& launcher = {}) const {
        const fs::path log = dir / "windows.log";
        const std::string command = "cd " + shellQuoted(dir.path()) + " && " +
                                    programCommand(false, launcher) +
                                    " > /dev/null 2> " + shellQuoted(log);
        const int status = runShell(command);
        shown.clear();
        std::istringstream in(readBytes(log));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("shown: ", 0) == 0) shown.push_back(line.substr(7));
        return status;
    }

    // The program with its environment and the user (who stays at the main window when
    // `stays`), for a shell, under a time limit.
    std::string programCommand(bool stays = false, const std::string& launcher = {}) const {
        const fs::path home = dir / "home";
        // A sanitizer's runtime wants to be loaded first; the user is loaded before it.
        const char* asan = std::getenv("ASAN_OPTIONS");
        return "env QT_QPA_PLATFORM=offscreen HOME=" + shellQuoted(home) +
               (stays ? " LEAVING_USER_STAYS=1" : "") +
               " XDG_DATA_HOME=" + shellQuoted(home / "data") +
               " XDG_CONFIG_HOME=" + shellQuoted(home / "config") +
               " XDG_CACHE_HOME=" + shellQuoted(home / "cache") +
               " XDG_RUNTIME_DIR=" + shellQuoted(dir / "runtime") +
               " ASAN_OPTIONS=" + (asan ? std::string(asan) + ":" : std::string()) +
               "verify_asan_link_order=0 LD_PRELOAD=" + shellQuoted(LEAVING_USER) +
               " timeout -s KILL 60 " + launcher + shellQuoted(program() / "vaultrix");
    }

    TempDir dir;
};

std::string scrambled(std::string text) {
    MyXorPassInPlace(text, DataFileKey);
    return text;
}

struct EarlyEnd {
    const char* what;
    // Puts the data folder as the case needs it.
    std::function<void(const fs::path& dataFile)> prepare;
    // The one window that opens: its class, and for a message box the text it contains.
    const char* window;
    const char* text;
};

TEST_F(ProgramBlockTest, StartUpThatEndsTheProgramOpensNoWindowAndWritesNothing) {
    const EarlyEnd cases[] = {
        {"a damaged data file",
         [](const fs::path& file) { writeBytes(file, scrambled("one line only")); }, "QMessageBox",
         "データファイルが壊れています。"},
        {"a sealed file with a damaged header",
         [](const fs::path& file) {
             writeBytes(file, std::string(sealed::kMagic) + std::string(20, '\x01'));
         },
         "QMessageBox", "data.vx"},
        {"a folder where the data file should be",
         [](const fs::path& file) { fs::create_directories(file); }, "QMessageBox",
         "の読み込みに失敗しました。"},
        {"Exit at the login",
         [](const fs::path& file) {
             MainData data;
             data.MasterPassword = "secret";
             data.EntryList = std::vector<std::string>{"title,login,pw,,,,,"};
             writeDataFile(file, data);
         },
         "TLogin", ""},
        {"Exit at the login of a sealed file",
         [](const fs::path& file) {
             MainData data;
             data.MasterPassword = "secret";
             data.SealCost = sealed::cheapestCost();
             data.EntryList = std::vector<std::string>{"title,login,pw,,,,,"};
             writeDataFile(file, data, Sealing::Sealed);
         },
         "TLogin", ""},
    };
    for (const EarlyEnd& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(program() / "data");
        // The user's own folder (one readable by others is made private first, with a notice).
        fs::create_directory(program() / "data");
        fs::permissions(program() / "data", fs::perms::owner_all);
        c.prepare(dataFile());
        const auto before = snapshot(program());
        std::vector<std::string> shown;
        EXPECT_EQ(start(shown), 0); // ended by itself, not by the time limit
        EXPECT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
        if (!shown.empty()) {
            EXPECT_EQ(shown[0].rfind(c.window, 0), 0u) << shown[0];
            EXPECT_NE(shown[0].find(c.text), std::string::npos) << shown[0];
        }
        // The data file byte for byte, and no settings or options file beside it.
        EXPECT_EQ(changes(before, snapshot(program())), "");
    }
}

// strace, when it can trace here, making the calls `calls` on the data folder fail with
// `error`; empty when it cannot.
std::string failingOnTheDataFolder(const fs::path& folder, const std::string& calls,
                                   const std::string& error) {
    if (runShell("strace -qq -o /dev/null true > /dev/null 2>&1") != 0) return {};
    return "strace -f -qq -o /dev/null -P " + shellQuoted(folder) + " -e trace=" + calls +
           " -e inject=" + calls + ":error=" + error + " ";
}

// What the start cannot do to the data folder, it says, and it does not go on as if it had:
// a lock the file system refuses (a network folder without a lock service) is a question,
// which the user here answers with its escape button, No: the program ends. Files of the
// folder that cannot be made the user's alone are an error, and the program ends. Either way
// nothing in the folder changes.
TEST_F(ProgramBlockTest, WhatTheStartCannotDoToTheDataFolderItSays) {
    MainData data;
    data.EntryList = std::vector<std::string>{"title,login,pw,,,,,"};
    writeDataFile(dataFile(), data);
    const fs::path folder = program() / "data";
    struct Case {
        const char* what;
        const char* calls;
        const char* error;
        const char* text;
    } const cases[] = {
        {"no locks", "flock", "ENOLCK",
         "をロックできませんでした。(No locks available)"},
        {"modes refused", "fchmodat", "EPERM",
         "を自分だけが読み書きできるようにできません。(Operation not permitted)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string launcher = failingOnTheDataFolder(folder, c.calls, c.error);
        if (launcher.empty()) SKIP_OR_FAIL_IN_CI("strace cannot trace here");
        fs::permissions(dataFile(), fs::perms(0644));
        const auto before = snapshot(program());
        std::vector<std::string> shown;
        EXPECT_EQ(start(shown, launcher), 0);
        ASSERT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
        EXPECT_EQ(shown[0].rfind("QMessageBox ", 0), 0u) << shown[0];
        EXPECT_NE(shown[0].find(c.text), std::string::npos) << shown[0];
        EXPECT_EQ(changes(before, snapshot(program())), "");
        EXPECT_EQ(modeOf(dataFile()), 0644u);
    }
}

// A second start while another copy runs on the same data folder (here: the test holds the
// folder's lock as that copy does): it says so and ends, leaving the folder as it is.
TEST_F(ProgramBlockTest, ASecondStartOnAFolderInUseEndsAndWritesNothing) {
    MainData data;
    data.EntryList = std::vector<std::string>{"title,login,pw,,,,,"};
    writeDataFile(dataFile(), data);
    writeBytes(program() / "data" / "_temp.vxm", "the first copy's table\r\n");
    const auto before = snapshot(program());
    {
        const FolderLock first(program() / "data");
        ASSERT_TRUE(first.held());
        std::vector<std::string> shown;
        EXPECT_EQ(start(shown), 0);
        ASSERT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
        EXPECT_EQ(shown[0].rfind("QMessageBox Vaultrix はこのデータフォルダで既に起動しています。", 0),
                  0u)
            << shown[0];
        EXPECT_EQ(changes(before, snapshot(program())), "");
    }
    // Once the first has ended, the folder is free.
    std::vector<std::string> shown;
    EXPECT_EQ(start(shown), 0);
    EXPECT_EQ(shown, std::vector<std::string>{"TMain"});
}

// The other side, which shows that the user sees a window that opens: a readable file without
// a password opens the main window, and closing it writes the settings.
TEST_F(ProgramBlockTest, AReadableDataFileOpensTheMainWindow) {
    MainData data;
    data.EntryList = std::vector<std::string>{"title,login,pw,,,,,"};
    writeDataFile(dataFile(), data);
    const std::string before = readBytes(dataFile());
    std::vector<std::string> shown;
    EXPECT_EQ(start(shown), 0);
    EXPECT_EQ(shown, std::vector<std::string>{"TMain"});
    EXPECT_EQ(readBytes(dataFile()), before); // closed without changes: not saved
    EXPECT_TRUE(fs::exists(program() / "data" / "setting.ini"));
}

// Workbooks that a crashed or killed copy left in its folder of the runtime folder go at the
// next start; the folder of a copy still running (the test holds its lock) stays, and the
// program's own folder goes when it ends.
TEST_F(ProgramBlockTest, LeftoverWorkbooksGoAtTheNextStart) {
    MainData data;
    data.EntryList = std::vector<std::string>{"title,login,pw,,,,,"};
    writeDataFile(dataFile(), data);
    const fs::path sheets = dir / "runtime" / "vaultrix";
    fs::create_directories(sheets / "run-crash1");
    writeBytes(sheets / "run-crash1" / "Book1.xlsx", "pw in clear");
    fs::create_directories(sheets / "run-running");
    writeBytes(sheets / "run-running" / "Book1.xlsx", "open in the spreadsheet");
    {
        const FolderLock running(sheets / "run-running");
        ASSERT_TRUE(running.held());
        std::vector<std::string> shown;
        EXPECT_EQ(start(shown), 0);
        EXPECT_EQ(shown, std::vector<std::string>{"TMain"});
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(sheets))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"run-running"});
    EXPECT_EQ(readBytes(sheets / "run-running" / "Book1.xlsx"), "open in the spreadsheet");
    EXPECT_EQ(modeOf(sheets), 0700u);
}

// SIGTERM, SIGHUP, SIGINT or SIGQUIT while the main window is open: the program closes it by its usual path
// (nothing changed, so no question; the settings are written) and ends by itself, its folder
// of the runtime folder removed.
TEST_F(ProgramBlockTest, ASignalEndsTheProgramInOrder) {
    MainData data;
    data.EntryList = std::vector<std::string>{"title,login,pw,,,,,"};
    writeDataFile(dataFile(), data);
    const std::string before = readBytes(dataFile());
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(signal);
        fs::remove(program() / "data" / "setting.ini");
        // The shell's pid is the time limit's, which passes the signal on to the program.
        const std::string command = "cd " + shellQuoted(dir.path()) + " && echo $$ && exec " +
                                    programCommand(true) + " 2>&1 >/dev/null";
        FILE* out = ::popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        char line[4096];
        pid_t pid = 0;
        std::vector<std::string> shown;
        while (std::fgets(line, sizeof line, out)) {
            std::string text(line);
            if (!text.empty() && text.back() == '\n') text.pop_back();
            if (pid == 0) {
                pid = static_cast<pid_t>(std::stol(text));
                continue;
            }
            if (text.rfind("shown: ", 0) == 0) shown.push_back(text.substr(7));
            if (text == "shown: TMain") {
                // The program's own folder is there while it runs.
                EXPECT_EQ(std::distance(fs::directory_iterator(dir / "runtime" / "vaultrix"),
                                        fs::directory_iterator()),
                          1);
                ASSERT_EQ(::kill(pid, signal), 0);
            }
        }
        const int status = ::pclose(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(shown, std::vector<std::string>{"TMain"});
        EXPECT_EQ(readBytes(dataFile()), before);
        EXPECT_TRUE(fs::exists(program() / "data" / "setting.ini"));
        EXPECT_TRUE(fs::is_empty(dir / "runtime" / "vaultrix"));
    }
}

} // namespace
