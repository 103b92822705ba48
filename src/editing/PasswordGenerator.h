#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Random passwords from the generator settings of the options.
struct GeneratorSettings {
    bool lowerCase = true;            // a-z
    bool upperCase = true;            // A-Z
    bool digits = true;               // 0-9
    bool marks = false;               // the mark text
    std::string markText = "!#$%\\@"; // CP932
    int length = 8;                   // 0: 8 to 12, a new length for every password
};

// The characters drawn from, in the fixed order a-z, A-Z, 0-9, marks; one element per
// character, so a double-byte mark is drawn whole. Nothing is de-duplicated: a character
// that occurs twice is drawn twice as often.
std::vector<std::string> buildAlphabet(const GeneratorSettings& settings);

// The 32-bit linear congruential source: each draw below n steps the seed by
// seed * 134775813 + 1 (mod 2^32) and returns the upper half of seed * n.
class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed = 0) : seed_(seed) {}
    void seed(std::uint32_t seed) { seed_ = seed; }
    std::uint32_t below(std::uint32_t n);

private:
    std::uint32_t seed_;
};

// One password, the source seeded from the milliseconds since midnight (UTC): the same
// settings in the same millisecond give the same password. The length draw, when the length
// is 0, comes before the character draws. Empty when the alphabet is empty.
std::string generatePassword(const std::vector<std::string>& alphabet, int length,
                             std::uint32_t millisecondsSinceMidnightUtc);

// The defaults string split at every comma: k commas give k + 1 items (login name, password,
// mail address and genre are items 0 to 3).
std::vector<std::string> ParseDef(std::string_view defaults);
