/*
 * Builds the characters a password is drawn from out of the generator settings, draws passwords
 * from them with libsodium, and splits a comma-joined defaults string. buildAlphabet uses storable
 * to filter the CP932 mark text, and its result is what generatePassword draws from.
 */
#include "core/generator/PasswordGenerator.h"

#include "core/text/Cp932.h"

#include <sodium.h>

#include <stdexcept>

bool storable(std::string_view character) {
    if (character.size() != 1) return true; // a double-byte character: no comma, no control
    const auto c = static_cast<unsigned char>(character[0]);
    return c != ',' && c >= 0x20 && c != 0x7F;
}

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
        for (const std::string& c : cp932::characters(settings.markText))
            if (storable(c)) alphabet.push_back(c);
    }
    return alphabet;
}

std::string generatePassword(const std::vector<std::string>& alphabet, int length) {
    if (alphabet.empty()) return {};
    // Safe to call again and from any thread; it fails only when the system has no source of
    // randomness, and then nothing can be drawn.
    if (sodium_init() < 0) throw std::runtime_error("no system random generator");
    // randombytes_uniform(5) gives 0 to 4, so a length of 0 (or a negative one) becomes 8 to 12.
    const int count = length > 0 ? length : 8 + static_cast<int>(randombytes_uniform(5));
    const auto size = static_cast<std::uint32_t>(alphabet.size());
    std::string password;
    for (int i = 0; i < count; ++i)
        password += alphabet[randombytes_uniform(size)];
    return password;
}

std::vector<std::string> ParseDef(std::string_view defaults) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = defaults.find(',', start)) != std::string_view::npos;
         start = comma + 1)
        items.emplace_back(defaults.substr(start, comma - start));
    // The text after the last comma is always added, so an empty string gives one empty item and
    // "a," gives "a" and "".
    items.emplace_back(defaults.substr(start));
    return items;
}
