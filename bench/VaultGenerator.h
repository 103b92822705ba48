#pragma once

#include "core/entries/EntryData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Realistic vaults for the benchmarks: Japanese and ASCII titles in CP932, logins, random
// passwords, web and mail addresses, a few dozen genres (some differing only in letter case)
// and dates; no master password, so the program opens without a login. The same seed gives
// the same vault.
std::vector<std::string> generateEntries(std::size_t count, std::uint32_t seed = 1);
MainData generateVault(std::size_t count, std::uint32_t seed = 1);
