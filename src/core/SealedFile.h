#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The encrypted form of the data file: the same plain text that the scrambled file holds
// (header lines, master password line, entry lines), sealed under a key derived from the
// master password.
//
// Layout (integers little-endian):
//   magic "\x89VRX\r\n\x1A\n" (8) | format version 1 (1) | Argon2id opslimit (8) |
//   memlimit in bytes (8) | salt (16) | nonce (24) | check (32) | sealed text
// The key is Argon2id (crypto_pwhash) of the password with the salt and limits; the check is
// BLAKE2b of everything before it, keyed with the key, so a wrong password is told apart from
// a damaged file; the sealed text is XChaCha20-Poly1305 with everything before it as
// associated data. A fresh salt and nonce are drawn for every seal.
namespace sealed {

struct KdfCost {
    std::uint64_t opslimit;
    std::uint64_t memlimit;
};
// About half a second on a current desktop: 2 passes over 256 MiB.
KdfCost defaultCost();
// The smallest cost libsodium allows, for tests.
KdfCost cheapestCost();

inline constexpr std::string_view kMagic{"\x89VRX\r\n\x1A\n", 8};
inline constexpr std::size_t kHeaderSize = 8 + 1 + 8 + 8 + 16 + 24 + 32;

// Whether the bytes begin with the magic: such a file is read only with the password.
bool isSealed(std::string_view file);

// The file cannot be opened whatever the password: a short or altered header, an unknown
// version, limits outside what this program writes, or (with the right password) a sealed
// text whose tag does not verify.
class Damaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Seals `plain` under `password`; throws std::invalid_argument for an empty password and
// std::runtime_error when memory for the key derivation cannot be had.
std::string seal(std::string_view plain, std::string_view password, KdfCost cost = defaultCost());

// Checks what can be checked without the password; throws Damaged.
void checkHeader(std::string_view file);

// Opens a sealed file: true with the plain text in `plain`, false for a wrong password.
// Throws Damaged.
bool open(std::string_view file, std::string_view password, std::string& plain);

} // namespace sealed
