#include "core/process/ProcessMemory.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// In a child process, which the protection would otherwise leave on the test program.
TEST(ProcessMemory, ProtectionLeavesNoCoreFileAndNoWayToRaiseIt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failed = 0;
        // Start from a process that would dump, with a core limit it could raise.
        ::prctl(PR_SET_DUMPABLE, 1);
        if (!protectProcessMemory()) failed |= 1;
        if (::prctl(PR_GET_DUMPABLE) != 0) failed |= 2;
        struct rlimit core {};
        if (::getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_cur != 0) failed |= 4;
        if (core.rlim_max != 0) failed |= 8;
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int failed = WEXITSTATUS(status);
    EXPECT_EQ(failed & 1, 0) << "reported a failure";
    EXPECT_EQ(failed & 2, 0) << "still dumpable";
    EXPECT_EQ(failed & 4, 0) << "soft core limit not 0";
    EXPECT_EQ(failed & 8, 0) << "hard core limit not 0";
}
