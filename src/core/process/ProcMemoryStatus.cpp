/*
 * Reads the meminfo file whole and pulls the MemAvailable figure out of its text, giving 0
 * whenever the file or the line cannot be read.
 */
#include "core/process/ProcMemoryStatus.h"

#include <charconv>
#include <fstream>
#include <sstream>

std::uint64_t ProcMemoryStatus::parseMemAvailable(std::string_view meminfo) {
    constexpr std::string_view key = "MemAvailable:";
    std::size_t at = meminfo.find(key);
    // Only a match at the start of the text or of a line counts, so the key found inside another
    // line is skipped.
    while (at != std::string_view::npos && at > 0 && meminfo[at - 1] != '\n')
        at = meminfo.find(key, at + 1);
    if (at == std::string_view::npos) return 0;
    at += key.size();
    while (at < meminfo.size() && meminfo[at] == ' ')
        ++at;
    std::uint64_t kilobytes = 0;
    const auto [end, error] =
        std::from_chars(meminfo.data() + at, meminfo.data() + meminfo.size(), kilobytes);
    if (error != std::errc()) return 0;
    return kilobytes * 1024; // the kernel counts in kB
}

std::uint64_t ProcMemoryStatus::availablePhysical() {
    std::ifstream in(file_);
    if (!in) return 0;
    std::ostringstream text;
    text << in.rdbuf();
    return parseMemAvailable(text.str());
}
