// Saves interrupted or failed at every file operation, from outside the process: strace
// kills the saving process at the n-th file operation of its save, or makes that operation
// fail, for every n; a file size limit cuts the write itself short. Three savers: the bytes of
// SaveStringToFile, the sealed data file, and the main window closed with the answer はい.
//
// The old and the new file differ in size and in their contents, so a file written over in
// place shows: truncated, half new, or new before the save is done. Until the new file is renamed
// over the old one the old one must be there, whole; after that the new one; a save that said
// it failed left the old one; and the next save leaves no temporary file behind.

#include "SaveCases.h"
#include "SkipOrFail.h"
#include "TestFiles.h"

#include "core/entries/EntryData.h"
#include "core/files/Files.h"
#include "core/sealing/SealedFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The file operations of a save (memory mapping, which the program's start and a sanitizer's
// runtime use, is left alone).
constexpr const char* kCalls = "openat,open,newfstatat,stat,lstat,mkdir,fchmod,write,pwrite64,"
                               "writev,ftruncate,fsync,fdatasync,close,rename,renameat,renameat2,"
                               "unlink,getdents64";

enum class Saver { Bytes, Sealed, Window, SealedWindow };

// The sizes: the new file is well over the old one, and a file size limit between them cuts
// the new one's write short.
constexpr std::size_t kOldBytes = 100000, kNewBytes = 180000, kNextBytes = 50000;
constexpr std::size_t kOldLines = 1400, kNewLines = 2500; // about 70 bytes a line
constexpr std::size_t kLimit = 131072;

enum class Found { Old, New, Other };

const char* nameOf(Found f) {
    return f == Found::Old ? "the old file" : f == Found::New ? "the new file" : "neither";
}

// One file operation of a run, as strace names it: the call and which of its calls it is
// (strace counts each call on its own), whether it renames onto the data file, and which of
// the checked steps on the data file's temporary file it is ("write", "fsync", "close",
// "rename"; empty for any other operation).
struct Step {
    std::string call;
    int nth;
    bool renamesOntoTarget;
    std::string onTemporary;
    std::string where() const { return call + " #" + std::to_string(nth); }
};

class FaultInjectionTest : public testing::TestWithParam<Saver> {
protected:
    void SetUp() override {
        if (runShell("command -v strace > /dev/null") != 0)
            SKIP_OR_FAIL_IN_CI("strace is not installed");
        // strace can trace its child only where ptrace is allowed.
        if (runShell("strace -qq -o /dev/null true > /dev/null 2>&1") != 0)
            SKIP_OR_FAIL_IN_CI("ptrace is not allowed here");
        const bool sealedFile = saver() == Saver::Sealed || saver() == Saver::SealedWindow;
        if (saver() == Saver::Bytes) {
            oldBytes_ = std::string(kOldBytes, 'A');
            newBytes_ = std::string(kNewBytes, 'B');
        } else {
            writeDataFile(file(), savecase::vault(kOldLines, 'A', sealedFile),
                          sealedFile ? Sealing::Sealed : Sealing::Scrambled);
            oldBytes_ = readBytes(file());
            const MainData next = savecase::vault(kNewLines, 'B', sealedFile);
            if (sealedFile) {
                newPlain_ = buildDataText(next);
            } else {
                writeDataFile(dir / "expected.vx", next);
                newBytes_ = readBytes(dir / "expected.vx");
            }
        }
        // The sizes are what the test is about: the new file is larger, and beyond the limit.
        ASSERT_LT(oldBytes_.size(), kLimit);
        ASSERT_GT(sealedFile ? newPlain_.size() : newBytes_.size(), kLimit);
    }

    Saver saver() const { return GetParam(); }
    fs::path file() const { return dir / "data" / "data.vx"; }
    // The data folder holding the old file and nothing else, the same for every run: a run
    // makes the same calls up to the fault only from the same start.
    void putOld() const {
        fs::remove_all(dir / "data");
        writeBytes(file(), oldBytes_);
    }

    // The command of a save of the new file, `launcher` before it (strace, a limit).
    std::string save(const std::string& launcher = {}) const {
        std::string tool;
        switch (saver()) {
        case Saver::Bytes:
            tool = std::string(SAVE_TOOL) + " bytes " + shellQuoted(file()) + " " +
                   std::to_string(kNewBytes) + " B";
            break;
        case Saver::Sealed:
            tool = std::string(SAVE_TOOL) + " sealed " + shellQuoted(file()) + " " +
                   std::to_string(kNewLines) + " B";
            break;
        case Saver::Window:
        case Saver::SealedWindow:
            tool = std::string(CLOSE_SAVE_TOOL) + " " + shellQuoted(dir.path()) + " " +
                   std::to_string(kNewLines) + " B" +
                   (saver() == Saver::SealedWindow ? " sealed" : "");
            break;
        }
        // A run that would hang (a sanitizer's runtime refused memory) ends as a failure.
        return "timeout -s KILL 60 " + launcher + " " + tool + " > /dev/null 2> " +
               shellQuoted(dir / "stderr.log");
    }
    // The next save after one that was cut off, which must remove what that one left behind:
    // for the helpers that save one file, a plain save of other bytes; for the window, the
    // whole program again (its start clears the data folder, its close saves the data file
    // and the settings). Whether it saved what it should.
    bool saveNext() const {
        if (saver() == Saver::Window || saver() == Saver::SealedWindow)
            return runShell(save()) == 0 && found() == Found::New;
        return runShell(std::string(SAVE_TOOL) + " bytes " + shellQuoted(file()) + " " +
                        std::to_string(kNextBytes) + " C > /dev/null 2>&1") == 0 &&
               readBytes(file()) == std::string(kNextBytes, 'C');
    }
    bool reachedTheSave() const {
        return readBytes(dir / "stderr.log").find(savecase::kMarker) != std::string::npos;
    }

    Found found() const {
        std::error_code ec;
        if (!fs::is_regular_file(file(), ec)) return Found::Other;
        const std::string now = readBytes(file());
        if (now == oldBytes_) return Found::Old;
        if (!newPlain_.empty()) {
            std::string plain, extension;
            try {
                if (sealed::isSealed(now) &&
                    sealed::open(now, savecase::kPassword, plain, extension) && plain == newPlain_)
                    return Found::New;
            } catch (const sealed::Damaged&) {
            }
            return Found::Other;
        }
        return now == newBytes_ ? Found::New : Found::Other;
    }

    // Files in the data folder besides the data file, the window's settings and the options
    // (where the close remembers whether the vault is sealed): what a save left behind.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir / "data")) {
            const std::string name = entry.path().filename().string();
            if (name != "data.vx" && name != "setting.ini" && name != "option.dat")
                out.push_back(name);
        }
        return out;
    }

    // The helper's marker on its standard error (with or without the file strace names).
    static bool isMarker(const std::string& line) {
        return line.rfind("write(2", 0) == 0 && line.find(", \"saving\\n\"") != std::string::npos;
    }

    // Every operation of a save without faults on the data folder or a file in it, from the
    // helper's marker on. strace names the file behind each descriptor (-y), so that writes to
    // pipes and event descriptors (a sanitizer's runtime probes memory through a pipe, Qt wakes
    // its event loop) are counted but not failed: failing those tests the runtime, not the save.
    std::vector<Step> saveSteps() {
        putOld();
        const fs::path log = dir / "trace.log";
        const int status = runShell(
            save("strace -y -qq -o " + shellQuoted(log) + " -e trace=" + std::string(kCalls)));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(found(), Found::New) << "a save without faults";
        std::vector<Step> out;
        std::map<std::string, int> seen;
        bool saving = false;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            const std::size_t open = line.find('(');
            if (open == std::string::npos || line.front() == '+') continue;
            const std::string call = line.substr(0, open);
            if (call == "execve") continue; // strace's own start
            const int nth = ++seen[call];
            if (saving && line.find((dir / "data").string()) != std::string::npos)
                out.push_back({call, nth, renamesOntoTarget(call, line), onTemporary(call, line)});
            saving = saving || isMarker(line);
        }
        EXPECT_TRUE(saving) << "the helper never said it was saving";
        return out;
    }
    // Whether the traced line renames something onto the data file: the last quoted path of
    // the line names it.
    static bool renamesOntoTarget(const std::string& call, const std::string& line) {
        if (call.rfind("rename", 0) != 0) return false;
        const std::size_t end = line.rfind('"');
        if (end == std::string::npos || end == 0) return false;
        const std::size_t begin = line.rfind('"', end - 1);
        if (begin == std::string::npos) return false;
        const std::string target = line.substr(begin + 1, end - begin - 1);
        return fs::path(target).filename() == "data.vx";
    }
    // Which step on the data file's temporary file the traced line is: strace -y names the file
    // behind a descriptor, and a rename names it as its source. The close of the descriptor
    // that holds the temporary file's lock comes after the rename, when the file is the data
    // file, so it is not one of them.
    static std::string onTemporary(const std::string& call, const std::string& line) {
        if (line.find("/" + temporaryName("data.vx")) == std::string::npos) return {};
        static const std::map<std::string, std::string> kinds = {
            {"write", "write"},   {"pwrite64", "write"},  {"writev", "write"},
            {"fsync", "fsync"},   {"fdatasync", "fsync"}, {"close", "close"},
            {"rename", "rename"}, {"renameat", "rename"}, {"renameat2", "rename"}};
        const auto kind = kinds.find(call);
        return kind == kinds.end() ? std::string() : kind->second;
    }
    // strace with a fault at `step`; its log shows where the fault landed.
    std::string inject(const Step& step, const std::string& what) const {
        return "strace -qq -o " + shellQuoted(dir / "fault.log") + " -e trace=" + kCalls +
               " -e inject=" + step.call + ":" + what + ":when=" + std::to_string(step.nth);
    }
    // Whether the fault of the last run landed in the save (after the marker): a run is the
    // same up to there each time, but a helper with windows does much before it.
    bool faultLandedInTheSave(bool killed) const {
        std::ifstream in(dir / "fault.log");
        bool saving = false, landed = false;
        std::string last;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line.front() == '+' || line.front() == '-') continue;
            if (!killed && line.find("(INJECTED)") != std::string::npos) landed = saving;
            saving = saving || isMarker(line);
            last = line;
        }
        return killed ? saving && !isMarker(last) : landed;
    }

    // Puts the old file back and runs the save with the fault at `step`; the exit status.
    // The window's start does a varying amount of work before its save (what its first paint
    // loads depends on the timing), so the fault may land there instead: such a run tests
    // nothing and is made again, a few times at most. Whether the fault landed in the save is
    // left for the caller to check.
    int runWithFault(const Step& step, const std::string& what, bool killed) {
        int status = 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            putOld();
            status = runShell(save(inject(step, what)));
            if (faultLandedInTheSave(killed)) break;
        }
        return status;
    }

    TempDir dir;

private:
    std::string oldBytes_, newBytes_;
    std::string newPlain_; // a sealed file is new when it opens to this text
};

TEST_P(FaultInjectionTest, KilledAtEveryStepLeavesTheOldFileUntilTheRename) {
    const std::vector<Step> steps = saveSteps();
    ASSERT_GT(steps.size(), 4u);
    std::size_t rename = steps.size();
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].renamesOntoTarget && rename == steps.size()) rename = i;
    EXPECT_LT(rename, steps.size()) << "no step renames a file onto the data file";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string at = "killed at " + steps[i].where();
        EXPECT_EQ(runWithFault(steps[i], "signal=KILL", true), 137) << at;
        EXPECT_TRUE(faultLandedInTheSave(true)) << at;
        const Found now = found();
        if (i < rename)
            EXPECT_EQ(now, Found::Old) << at << ": " << nameOf(now);
        else if (i == rename)
            EXPECT_NE(now, Found::Other) << at << ": " << nameOf(now); // either, whole
        else
            EXPECT_EQ(now, Found::New) << at << ": " << nameOf(now);
        // The next save cleans up after the one that was cut off.
        ASSERT_TRUE(saveNext()) << "the save after one " << at;
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "the save after one " << at;
    }
}

TEST_P(FaultInjectionTest, FailingAtEveryStepLeavesTheOldFileUnlessSaved) {
    int refused = 0;
    // The failure of a write, the flush, the close or the rename of the temporary file means
    // that the new file may not be on the disk whole: every one of them must refuse the save,
    // and each must be among the save's steps.
    std::set<std::string> tempStepsRefused;
    for (const Step& step : saveSteps()) {
        const std::string at = "failed at " + step.where();
        const int status = runWithFault(step, "error=EIO", false);
        EXPECT_TRUE(faultLandedInTheSave(false)) << at;
        const Found now = found();
        // Saved: the new file; refused: the old one, and nothing left behind.
        ASSERT_TRUE(status == 0 || status == 3) << at << ": exit status " << status;
        EXPECT_EQ(now, status == 0 ? Found::New : Found::Old) << at << ": " << nameOf(now);
        if (status == 3) {
            ++refused;
            EXPECT_EQ(leftovers(), std::vector<std::string>{}) << at;
        }
        if (!step.onTemporary.empty()) {
            EXPECT_EQ(status, 3) << at << ": a failed " << step.onTemporary
                                 << " of the temporary file was taken as saved";
            if (status == 3) tempStepsRefused.insert(step.onTemporary);
        }
    }
    EXPECT_GE(refused, 5); // its own steps: create, write, flush, close, rename
    EXPECT_EQ(tempStepsRefused, (std::set<std::string>{"close", "fsync", "rename", "write"}));
}

// A write cut short by the file size limit, as on a disk that fills up: the saver is killed
// by SIGXFSZ after a part of the new file is written, or the next write fails with EFBIG.
TEST_P(FaultInjectionTest, AWriteCutShortLeavesTheOldFile) {
    for (const bool killed : {true, false}) {
        const std::string how = killed ? "killed by the limit" : "refused by the limit";
        putOld();
        const int status =
            runShell(save("prlimit --fsize=" + std::to_string(kLimit) + " env " +
                          (killed ? "--default-signal=XFSZ" : "--ignore-signal=XFSZ")));
        EXPECT_TRUE(reachedTheSave()) << how;
        EXPECT_EQ(status, killed ? 128 + SIGXFSZ : 3) << how;
        EXPECT_EQ(found(), Found::Old) << how << ": " << nameOf(found());
        ASSERT_TRUE(saveNext()) << "the save after one " << how;
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "the save after one " << how;
    }
}

INSTANTIATE_TEST_SUITE_P(Savers, FaultInjectionTest,
                         testing::Values(Saver::Bytes, Saver::Sealed, Saver::Window,
                                         Saver::SealedWindow),
                         [](const testing::TestParamInfo<Saver>& info) {
                             switch (info.param) {
                             case Saver::Bytes:
                                 return "Bytes";
                             case Saver::Sealed:
                                 return "SealedFile";
                             case Saver::Window:
                                 return "MainWindowClose";
                             case Saver::SealedWindow:
                                 return "MainWindowCloseSealed";
                             }
                             return "";
                         });

} // namespace
