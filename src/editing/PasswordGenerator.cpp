/*
 * Draws random passwords. buildAlphabet turns the generator settings into a list of whole
 * characters. RandomSource steps a 32-bit linear congruential seed, and generatePassword seeds it
 * from the time of day, then draws a length when none is set, then one alphabet element per
 * character. ParseDef splits the defaults string at commas.
 */
#include "editing/PasswordGenerator.h"

#include "platform/Cp932.h"

std::vector<std::string> buildAlphabet(const GeneratorSettings& settings) {
    std::vector<std::string> alphabet;
    const auto addAll = [&](std::string_view chars) {
        for (char c : chars)
            alphabet.emplace_back(1, c);
    };
    if (settings.lowerCase) addAll("abcdefghijklmnopqrstuvwxyz");
    if (settings.upperCase) addAll("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (settings.digits) addAll("0123456789");
    if (settings.marks) {
        // Marks are cut into whole CP932 characters, so a double-byte mark is never split into its
        // two bytes.
        for (const std::string& c : cp932::characters(settings.markText))
            alphabet.push_back(c);
    }
    return alphabet;
}

std::uint32_t RandomSource::below(std::uint32_t n) {
    // Unsigned arithmetic wraps, which gives the mod 2^32 step.
    seed_ = seed_ * 134775813u + 1u;
    // Scales the 32-bit seed into 0 to n-1 by multiplying and shifting: seed 0x80000000 with n 5
    // gives (2^31 * 5) >> 32 = 2. An n of 0 gives 0.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
}

std::string generatePassword(const std::vector<std::string>& alphabet, int length,
                             std::uint32_t millisecondsSinceMidnightUtc) {
    if (alphabet.empty()) return {};
    RandomSource random(millisecondsSinceMidnightUtc);
    // A length of 0 or below draws 8 plus 0 to 4, so 8 to 12 characters.
    const int count = length > 0 ? length : 8 + static_cast<int>(random.below(5));
    std::string password;
    for (int i = 0; i < count; ++i)
        password += alphabet[random.below(static_cast<std::uint32_t>(alphabet.size()))];
    return password;
}

std::vector<std::string> ParseDef(std::string_view defaults) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // "a,,b" gives "a", "" and "b"; an empty string still gives one empty item.
    for (std::size_t comma; (comma = defaults.find(',', start)) != std::string_view::npos;
         start = comma + 1)
        items.emplace_back(defaults.substr(start, comma - start));
    items.emplace_back(defaults.substr(start));
    return items;
}
