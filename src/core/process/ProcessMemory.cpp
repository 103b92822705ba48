/*
 * Both steps are always tried, even when the first fails, and the result is true only when both
 * succeed.
 */
#include "core/process/ProcessMemory.h"

#include <sys/prctl.h>
#include <sys/resource.h>

bool protectProcessMemory() {
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    const struct rlimit none { 0, 0 };
    const bool noCore = ::setrlimit(RLIMIT_CORE, &none) == 0;
    return undumpable && noCore;
}
