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

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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

// The names of what lies directly in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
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
                                    programCommand(false, launcher) + " > /dev/null 2> " +
                                    shellQuoted(log);
        const int status = runShell(command);
        shown.clear();
        std::istringstream in(readBytes(log));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("shown: ", 0) == 0) shown.push_back(line.substr(7));
        return status;
    }

    // The program with its environment and the user (who stays at the main window when
    // `stays`; `user` sets more of what the user does), for a shell, under a time limit.
    std::string programCommand(bool stays = false, const std::string& launcher = {},
                               const std::string& user = {}) const {
        const fs::path home = dir / "home";
        // A sanitizer's runtime wants to be loaded first; the user is loaded before it.
        const char* asan = std::getenv("ASAN_OPTIONS");
        return "env QT_QPA_PLATFORM=offscreen HOME=" + shellQuoted(home) +
               (stays ? " LEAVING_USER_STAYS=1" : "") + (user.empty() ? "" : " " + user) +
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
         "LoginDialog", ""},
        {"Exit at the login of a sealed file",
         [](const fs::path& file) {
             MainData data;
             data.MasterPassword = "secret";
             data.SealCost = sealed::cheapestCost();
             data.EntryList = std::vector<std::string>{"title,login,pw,,,,,"};
             writeDataFile(file, data, Sealing::Sealed);
         },
         "LoginDialog", ""},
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
        {"no locks", "flock", "ENOLCK", "をロックできませんでした。(No locks available)"},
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
        EXPECT_EQ(
            shown[0].rfind("QMessageBox Vaultrix はこのデータフォルダで既に起動しています。", 0),
            0u)
            << shown[0];
        EXPECT_EQ(changes(before, snapshot(program())), "");
    }
    // Once the first has ended, the folder is free.
    std::vector<std::string> shown;
    EXPECT_EQ(start(shown), 0);
    EXPECT_EQ(shown, std::vector<std::string>{"MainWindow"});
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
    EXPECT_EQ(shown, std::vector<std::string>{"MainWindow"});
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
        EXPECT_EQ(shown, std::vector<std::string>{"MainWindow"});
    }
    EXPECT_EQ(namesIn(sheets), std::vector<std::string>{"run-running"});
    EXPECT_EQ(readBytes(sheets / "run-running" / "Book1.xlsx"), "open in the spreadsheet");
    EXPECT_EQ(modeOf(sheets), 0700u);
}

// SIGTERM, SIGHUP, SIGINT or SIGQUIT while the main window is open: the program closes it by its
// usual path (nothing changed, so no question; the settings are written) and ends by itself, its
// folder of the runtime folder removed.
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
            if (text == "shown: MainWindow") {
                // The program's own folder is there while it runs.
                EXPECT_EQ(std::distance(fs::directory_iterator(dir / "runtime" / "vaultrix"),
                                        fs::directory_iterator()),
                          1);
                ASSERT_EQ(::kill(pid, signal), 0);
            }
        }
        const int status = ::pclose(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(shown, std::vector<std::string>{"MainWindow"});
        EXPECT_EQ(readBytes(dataFile()), before);
        EXPECT_TRUE(fs::exists(program() / "data" / "setting.ini"));
        EXPECT_TRUE(fs::is_empty(dir / "runtime" / "vaultrix"));
    }
}

// The program running under a shell, the user's lines read as they come. Whatever is still
// running at the end (a failed step) is killed, so that nothing waits for the time limit.
class Running {
public:
    explicit Running(const std::string& command) : out_(::popen(command.c_str(), "r")) {}
    ~Running() {
        if (!out_) return;
        if (pid > 0) ::kill(pid, SIGKILL);
        ::pclose(out_);
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    // The next line that starts with one of `starts`, every line before it noted in `lines`;
    // empty when the program's output ended first.
    std::string waitFor(std::initializer_list<std::string_view> starts) {
        char* buffer = nullptr;
        std::size_t size = 0;
        std::string found;
        while (out_ && found.empty() && ::getline(&buffer, &size, out_) >= 0) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
            if (line.rfind("pid: ", 0) == 0) pid = static_cast<pid_t>(std::stol(line.substr(5)));
            for (std::string_view start : starts)
                if (line.rfind(start, 0) == 0) found = line;
        }
        std::free(buffer);
        return found;
    }
    // The wait status once the program has ended.
    int finish() {
        waitFor({});
        const int status = ::pclose(out_);
        out_ = nullptr;
        return status;
    }

    pid_t pid = 0; // the program's own process, as the user says
    std::vector<std::string> lines;

private:
    FILE* out_;
};

// The files under a folder (its workbooks), by their paths below it.
std::vector<std::string> filesUnder(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), folder).string());
    return out;
}

// The soft and hard core file size limits in /proc/<pid>/limits ("0 0" when both are 0).
std::string coreLimits(pid_t pid) {
    std::istringstream in(readBytes("/proc/" + std::to_string(pid) + "/limits"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Max core file size", 0) == 0) {
            std::istringstream fields(line.substr(std::string("Max core file size").size()));
            std::string soft, hard;
            fields >> soft >> hard;
            return soft + " " + hard;
        }
    return "no such line";
}

// The end of a run with unsaved changes, asked for from outside, through the program's own
// wiring: the signals (and the end of the desktop session) first remove this copy's
// workbooks and empty a clipboard whose clearing is pending, then close the main window,
// which asks about the changes. The user has changed the order of the entries, copied the
// table to the spreadsheet and copied a password with a clearing pending. While it runs, the
// process is not dumpable and may leave no core file.
TEST_F(ProgramBlockTest, AnEndAskedFromOutsideCleansUpThenAsksAboutTheChanges) {
    const std::string question =
        "shown: QMessageBox データに変更がありました。セーブして終了しますか？「いいえ」を押すと、"
        "セーブせずに終了しますので気を付けて下さい。";
    const std::vector<std::string> entries = {"Bank,alice,pw-1,,,,,", "Mail,bob,pw-2,,,,,"};
    const std::vector<std::string> moved = {entries[1], entries[0]};
    const fs::path sheets = dir / "runtime" / "vaultrix";

    struct Case {
        const char* what;
        const char* answers; // to the question: "yes", or "hold" (left open)
        bool logsOut;        // the desktop session ends before the signal
        bool secondSignal;   // another signal while the question is open
    } const cases[] = {
        {"a signal, then Yes: saved", "yes", false, false},
        {"a second signal during the question: ended at once, the old file kept", "hold", false,
         true},
        {"the session ends, then a signal and Yes", "yes", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(program() / "data");
        fs::create_directory(program() / "data");
        fs::permissions(program() / "data", fs::perms::owner_all);
        MainData data;
        data.EntryList = entries;
        writeDataFile(dataFile(), data);
        // A copied password is cleared after a minute.
        writeBytes(program() / "data" / "option.dat", "[updClipboardClear]\r\nPosition=60\r\n");
        const std::string before = readBytes(dataFile());

        Running run(
            "cd " + shellQuoted(dir.path()) + " && exec " +
            programCommand(true, {},
                           "LEAVING_USER_WORKS=1 LEAVING_USER_ANSWERS=" + std::string(c.answers) +
                               (c.logsOut ? " LEAVING_USER_LOGS_OUT=1" : "")) +
            " 2>&1 >/dev/null");
        EXPECT_EQ(run.waitFor({"dumpable: "}), "dumpable: 0");
        ASSERT_GT(run.pid, 0);
        EXPECT_EQ(coreLimits(run.pid), "0 0");
        if (::geteuid() != 0) {
            // Not dumpable: its /proc entries are root's, out of the user's other processes'
            // reach.
            struct stat st {};
            ASSERT_EQ(::stat(("/proc/" + std::to_string(run.pid) + "/status").c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 0u);
        }
        ASSERT_EQ(run.waitFor({"ready", "cannot: "}), "ready") << testing::PrintToString(run.lines);
        const std::vector<std::string> workbooks = filesUnder(sheets);
        ASSERT_EQ(workbooks.size(), 1u) << testing::PrintToString(workbooks);
        EXPECT_EQ(fs::path(workbooks[0]).extension(), ".xlsx");

        if (c.logsOut) {
            ASSERT_EQ(::kill(run.pid, SIGUSR1), 0);
            ASSERT_EQ(run.waitFor({"logged out", "shown: ", "cannot: "}), "logged out");
            // The session manager here never lets the program ask: cleaned up, nothing closed.
            EXPECT_EQ(filesUnder(sheets), std::vector<std::string>{});
        }
        ASSERT_EQ(::kill(run.pid, SIGTERM), 0);
        ASSERT_EQ(run.waitFor({"shown: "}), question) << testing::PrintToString(run.lines);
        // By the time it asks, the workbook and the copied password are gone.
        EXPECT_EQ(run.lines[run.lines.size() - 2], "clipboard: ");
        EXPECT_EQ(filesUnder(sheets), std::vector<std::string>{});
        if (c.secondSignal) {
            ASSERT_EQ(::kill(run.pid, SIGTERM), 0);
        }
        const int status = run.finish();
        run.pid = 0;

        const std::vector<std::string> left = namesIn(program() / "data");
        if (c.secondSignal) {
            // Died of the signal (and so did the time limit, its parent): no save, no
            // settings; the folder of the run stays for the next start, without the workbook.
            EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ||
                        (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM))
                << status;
            EXPECT_EQ(readBytes(dataFile()), before);
            EXPECT_EQ(left, (std::vector<std::string>{"data.vx", "option.dat"}));
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << status << testing::PrintToString(run.lines);
            MainData back;
            readDataFile(dataFile(), back);
            EXPECT_EQ(back.EntryList, moved);
            EXPECT_EQ(left, (std::vector<std::string>{"data.vx", "option.dat", "setting.ini"}));
            EXPECT_TRUE(fs::is_empty(sheets));
        }
        EXPECT_EQ(filesUnder(sheets), std::vector<std::string>{});
        // The question came once, and last.
        std::vector<std::string> shown;
        for (const std::string& line : run.lines)
            if (line.rfind("shown: ", 0) == 0) shown.push_back(line);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), question), 1);
        EXPECT_EQ(shown.back(), question);
    }
}

} // namespace
