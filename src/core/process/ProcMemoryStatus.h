#pragma once

#include "core/process/MemoryStatus.h"

#include <filesystem>
#include <string_view>

// MemAvailable of /proc/meminfo (the memory the kernel can give without swapping), 0 when it
// cannot be read.
class ProcMemoryStatus : public MemoryStatus {
public:
    explicit ProcMemoryStatus(std::filesystem::path file = "/proc/meminfo")
        : file_(std::move(file)) {}
    std::uint64_t availablePhysical() override;

    // The MemAvailable line of a meminfo text, in bytes; 0 when there is none.
    static std::uint64_t parseMemAvailable(std::string_view meminfo);

private:
    std::filesystem::path file_;
};
