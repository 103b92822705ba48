#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Code page 932 (Windows-31J) text, the byte form of every user text.
//
// Decoding uses tables built once from glibc's iconv converter "CP932". Case-insensitive
// comparison and search work on characters, never on raw bytes: the trail byte of a
// double-byte character may look like an ASCII letter or a backslash ("ア" is 0x83 0x41).
namespace cp932 {

// Bytes to UTF-16. A byte that does not start a valid character becomes U+FFFD.
std::u16string toUtf16(std::string_view bytes);
// The same into `out` (reused to avoid allocations).
void toUtf16(std::string_view bytes, std::u16string& out);

// Bytes to UTF-8, read as toUtf16 reads them (an invalid byte becomes U+FFFD).
std::string toUtf8(std::string_view bytes);

// UTF-16 to bytes; nullopt when some character has no CP932 form that decodes back to it.
std::optional<std::string> fromUtf16(std::u16string_view text);

// Whether a single UTF-16 code unit has a CP932 form that decodes back to it (used to refuse
// typed characters). Characters that the encoder maps one way (U+00A5 to the backslash, for
// one) have none: stored, they would come back as another character.
bool encodable(char16_t unit);

// A key that is equal for two texts exactly when they are equal without regard to letter
// case (ICU default case folding on characters). Invalid bytes stay distinct from each
// other and from U+FFFD. The key is written into `out` (reused to avoid allocations).
void foldKey(std::string_view bytes, std::string& out);
std::string foldKey(std::string_view bytes);

bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The text folded for comparison without regard to case, as UTF-16 code units (invalid
// bytes as the lone surrogates U+DC00 + byte), written into `out`.
void foldText(std::string_view bytes, std::u16string& out);

// Whether `haystack` contains `needle`, both compared without regard to letter case, on
// whole characters. An empty needle is contained nowhere.
bool containsIgnoreCase(std::string_view haystack, std::string_view needle);

// The text cut into its characters (one or two bytes each; an invalid byte alone).
std::vector<std::string> characters(std::string_view bytes);

// Convenience for literals in the source, which are UTF-8.
std::string fromUtf8(std::string_view utf8);

} // namespace cp932
