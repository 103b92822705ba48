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

// Whether a character (one CP932 character) can be part of a generated password: a password
// is stored as a field of a comma-joined entry line, so a comma would cut it and a control
// character (a line break, a tab) would split or spoil the line.
bool storable(std::string_view character);

// The characters drawn from, in the fixed order a-z, A-Z, 0-9, marks; one element per
// character, so a double-byte mark is drawn whole. Marks that are not storable (a comma, a
// control character: an older options file may hold them) are left out. Nothing is
// de-duplicated: a character that occurs twice is drawn twice as often.
std::vector<std::string> buildAlphabet(const GeneratorSettings& settings);

// One password, every draw from the system's cryptographic generator (libsodium's
// randombytes_uniform, uniform without modulo bias): nothing about the time or an earlier
// password tells the next one. When the length is 0 a length of 8 to 12 is drawn first.
// Empty when the alphabet is empty.
std::string generatePassword(const std::vector<std::string>& alphabet, int length);

// The defaults string split at every comma: k commas give k + 1 items (login name, password,
// mail address and genre are items 0 to 3).
std::vector<std::string> ParseDef(std::string_view defaults);
