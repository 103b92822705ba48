/*
 * Checks that digit strings get commas every three places from the right. It also checks that the
 * MemAvailable value in meminfo-style text, given in kB, is turned into bytes, whether the text
 * comes from a string, a given file or this machine.
 */
#include "core/entries/SplitDigit.h"
#include "core/process/ProcMemoryStatus.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

TEST(SplitDigit, GroupsInThreesFromTheRight) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"7", "7"},
        {"123", "123"},
        {"1234", "1,234"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"123456789", "123,456,789"},
        {"17179869184", "17,179,869,184"}, // 16 GiB: beyond 32 bits
    };
    for (const auto& [digits, grouped] : cases)
        EXPECT_EQ(SplitDigit(digits), grouped) << digits;
}

TEST(ProcMemoryStatus, ReadsMemAvailableInBytes) {
    // 16777216 kB × 1024 = 17179869184 bytes, a value too big for 32 bits.
    EXPECT_EQ(ProcMemoryStatus::parseMemAvailable("MemTotal:       32768000 kB\n"
                                                  "MemFree:         1000 kB\n"
                                                  "MemAvailable:   16777216 kB\n"),
              17179869184ull);
    // Text without a MemAvailable line, a longer name that only ends in MemAvailable, or a value
    // that is not a number each gives 0.
    EXPECT_EQ(ProcMemoryStatus::parseMemAvailable("MemTotal: 1 kB\n"), 0u);
    EXPECT_EQ(ProcMemoryStatus::parseMemAvailable("XMemAvailable: 5 kB\n"), 0u);
    EXPECT_EQ(ProcMemoryStatus::parseMemAvailable("MemAvailable: junk\n"), 0u);

    TempDir dir;
    writeBytes(dir / "meminfo", "MemAvailable: 4 kB\n");
    // 4 kB is read as 4 × 1024 = 4096 bytes; a file that cannot be read gives 0.
    EXPECT_EQ(ProcMemoryStatus(dir / "meminfo").availablePhysical(), 4096u);
    EXPECT_EQ(ProcMemoryStatus(dir / "missing").availablePhysical(), 0u);
    EXPECT_GT(ProcMemoryStatus().availablePhysical(), 0u); // this machine's
}
