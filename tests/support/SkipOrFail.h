#pragma once

// A test that needs what this machine may lack (strace, ptrace) skips without it, but not in
// CI (CI=true): there the test must run, so a missing tool is a failure, never a pass.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool runsInCi() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

// Ends the test as skipped, with `message` (streamed), or as failed under CI=true.
#define SKIP_OR_FAIL_IN_CI(message)                                                                \
    do {                                                                                           \
        if (runsInCi()) {                                                                          \
            GTEST_FAIL() << "cannot run under CI=true: " << message;                               \
        } else {                                                                                   \
            GTEST_SKIP() << message;                                                               \
        }                                                                                          \
    } while (false)
