#pragma once

#include <cstdint>

// The free physical memory, in bytes, as a 64-bit count. The program reads MemAvailable of
// /proc/meminfo (ProcMemoryStatus); tests use a fake.
class MemoryStatus {
public:
    virtual ~MemoryStatus() = default;
    virtual std::uint64_t availablePhysical() = 0;
};
