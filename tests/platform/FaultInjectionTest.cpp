// Saves interrupted or failed at every file operation, from outside the process: strace
// kills the saving process at the n-th file operation, or makes it fail, for every n. The data
// file is always whole, old or new, and the next save leaves no temporary file behind.

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// The file operations a save makes (memory mapping, which the program's start and a
// sanitizer's runtime use, is left alone).
constexpr const char* kCalls =
    "openat,open,newfstatat,stat,lstat,mkdir,fchmod,write,fsync,close,rename,unlink,getdents64";

// Runs a shell command; its exit status (128 + signal when killed).
int run(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == -1) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

class FaultInjectionTest : public testing::Test {
protected:
    void SetUp() override {
        if (run("command -v strace > /dev/null") != 0) GTEST_SKIP() << "strace is not installed";
        // strace can trace its child only where ptrace is allowed.
        if (run("strace -qq -o /dev/null true > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "ptrace is not allowed here";
    }
    std::string save(char fill, const std::string& strace = {}) const {
        // A run that would hang (a sanitizer's runtime refused memory) ends as a failure.
        return "timeout -s KILL 20 " + strace + " " + SAVE_TOOL + " " + file().string() +
               " 100000 " + fill + " > /dev/null 2>&1";
    }
    std::filesystem::path file() const { return dir / "data" / "data.vx"; }
    int filesInFolder() const {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "data")) {
            (void)entry;
            ++n;
        }
        return n;
    }
    // Every file operation of a save (the program's start included), as strace names it: the
    // call and which of its calls it is (strace counts each call on its own).
    std::vector<std::pair<std::string, int>> operations() const {
        // As every save below finds it: the folder there, the old file in it.
        writeBytes(file(), std::string(100000, 'A'));
        const std::string log = (dir / "trace.log").string();
        EXPECT_EQ(run(save('B', "strace -qq -o " + log + " -e trace=" + kCalls)), 0);
        std::vector<std::pair<std::string, int>> out;
        std::map<std::string, int> seen;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            const std::size_t open = line.find('(');
            if (open == std::string::npos || line.front() == '+') continue;
            const std::string call = line.substr(0, open);
            if (call != "execve") out.emplace_back(call, ++seen[call]); // strace's own start
        }
        return out;
    }
    static std::string inject(const std::pair<std::string, int>& op, const std::string& what) {
        return std::string("strace -qq -o /dev/null -e trace=") + kCalls +
               " -e inject=" + op.first + ":" + what + ":when=" + std::to_string(op.second);
    }

    TempDir dir;
};

const std::string kOld(100000, 'A'), kNew(100000, 'B'), kNext(100000, 'C');

} // namespace

TEST_F(FaultInjectionTest, KilledAtEveryStepLeavesAWholeFile) {
    const auto steps = operations();
    ASSERT_GT(steps.size(), 8u);
    int killed = 0;
    for (const auto& op : steps) {
        const std::string at = op.first + " #" + std::to_string(op.second);
        writeBytes(file(), kOld);
        const int status = run(save('B', inject(op, "signal=KILL")));
        killed += status == 137;
        const std::string now = readBytes(file());
        EXPECT_TRUE(now == kOld || now == kNew) << "killed at " << at; // never a mix
        // The next save cleans up after the one that was cut off.
        ASSERT_EQ(run(save('C')), 0);
        EXPECT_TRUE(readBytes(file()) == kNext);
        EXPECT_EQ(filesInFolder(), 1) << "after a kill at " << at;
    }
    EXPECT_EQ(killed, static_cast<int>(steps.size()));
}

TEST_F(FaultInjectionTest, FailingAtEveryStepLeavesTheOldFile) {
    int refused = 0;
    for (const auto& op : operations()) {
        const std::string at = op.first + " #" + std::to_string(op.second);
        writeBytes(file(), kOld);
        const int status = run(save('B', inject(op, "error=EIO")));
        const std::string now = readBytes(file());
        // Whatever failed, the file is whole; a save that said it failed changed nothing.
        EXPECT_TRUE(now == kNew || now == kOld) << "failed at " << at;
        if (status == 3) EXPECT_TRUE(now == kOld) << "reported failure at " << at;
        // A save that failed and said so leaves nothing behind.
        if (status == 3) {
            ++refused;
            EXPECT_EQ(filesInFolder(), 1) << at;
        }
    }
    EXPECT_GE(refused, 5); // its own steps: create, write, flush, close, rename
}
