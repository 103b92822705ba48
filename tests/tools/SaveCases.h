#pragma once

// What the save helpers write, shared with the tests that check what they left behind.

#include "core/entries/EntryData.h"
#include "core/sealing/SealedFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace savecase {

inline constexpr const char* kPassword = "master";

// `lines` entry lines, each holding its number and 60 copies of `fill`: about 70 bytes a line.
inline std::vector<std::string> entries(std::size_t lines, char fill) {
    std::vector<std::string> out;
    out.reserve(lines);
    for (std::size_t i = 0; i < lines; ++i)
        out.push_back(std::to_string(i) + ',' + std::string(60, fill) + ",,,,,,");
    return out;
}

// A vault of such lines; sealed ones are sealed under kPassword at the cheapest cost.
inline MainData vault(std::size_t lines, char fill, bool sealedFile) {
    MainData data;
    data.EntryList = entries(lines, fill);
    if (sealedFile) {
        data.MasterPassword = kPassword;
        data.SealCost = sealed::cheapestCost();
    }
    return data;
}

// The line a helper writes to its standard error just before it starts saving: the file
// operations from there on are the save's.
inline constexpr const char* kMarker = "saving\n";

} // namespace savecase
