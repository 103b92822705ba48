#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// The encrypted form of the data file: the same plain text that the scrambled file holds
// (header lines, master password line, entry lines), sealed under a key derived from the
// master password.
//
// Layout (integers little-endian):
//   magic "\x89VRX\r\n\x1A\n" (8) | format version 2 (1) | Argon2id opslimit (8) |
//   memlimit in bytes (8) | salt (16) | nonce (24) | check (32) | sealed text
// The master key is Argon2id (crypto_pwhash) of the password with the salt and limits; two
// subkeys come from it with crypto_kdf_derive_from_key (context "VRXseal2", ids 1 and 2). The
// check is BLAKE2b of everything before it, keyed with subkey 1, so a wrong password is told
// apart from a damaged file; the sealed text is XChaCha20-Poly1305 under subkey 2 with
// everything before it as associated data. A fresh salt and nonce are drawn for every seal.
// Version 1 files, whose check and sealed text both used the master key itself, still open.
//
// Version 3 is version 2 whose sealed text carries an extension after the data file's text:
//   text length (8) | the data file's text, exactly as version 2 seals it | extension
// A seal writes version 3 when there is an extension and version 2 when there is none, so a
// vault that uses nothing of the extension stays readable by the versions before.
namespace sealed {

struct KdfCost {
    std::uint64_t opslimit;
    std::uint64_t memlimit;
};
// About half a second on a current desktop: 2 passes over 256 MiB. A file may ask for up to
// twice each (4 passes, 512 MiB); more is refused as damaged.
KdfCost defaultCost();
// The smallest cost libsodium allows, for tests.
KdfCost cheapestCost();

inline constexpr std::string_view kMagic{"\x89VRX\r\n\x1A\n", 8};
inline constexpr std::size_t kVersionOffset = 8;
inline constexpr std::size_t kOpslimitOffset = 9;
inline constexpr std::size_t kMemlimitOffset = 17;
inline constexpr std::size_t kSaltOffset = 25;
inline constexpr std::size_t kNonceOffset = kSaltOffset + 16;
inline constexpr std::size_t kNonceSize = 24;
inline constexpr std::size_t kCheckOffset = kNonceOffset + kNonceSize;
inline constexpr std::size_t kHeaderSize = kCheckOffset + 32;

// Whether the bytes begin with the magic: such a file is read only with the password.
bool isSealed(std::string_view file);

// The file cannot be opened whatever the password: a short or altered header, an unknown
// version, limits outside what this program writes, or (with the right password) a sealed
// text whose tag does not verify.
class Damaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Seals `plain` and `extension` under `password`; throws std::invalid_argument for an empty
// password and std::runtime_error when memory for the key derivation cannot be had.
std::string seal(std::string_view plain, std::string_view password, KdfCost cost = defaultCost(),
                 std::string_view extension = {});
// The same with an extension of `extensionSize` bytes that `writeExtension` writes where it
// goes in the output, so that a large one is never copied.
std::string seal(std::string_view plain, std::string_view password, KdfCost cost,
                 std::size_t extensionSize, const std::function<void(char*)>& writeExtension);

// Checks what can be checked without the password; throws Damaged.
void checkHeader(std::string_view file);

// Opens a sealed file: true with the plain text in `plain` and the extension in `extension`
// (empty before version 3), false for a wrong password. Throws Damaged.
bool open(std::string_view file, std::string_view password, std::string& plain,
          std::string& extension);
// The same in the file's own buffer, without a second copy of a large vault: true with `file`
// opened where it lies, `text` and `extension` viewing its plain parts (the caller wipes
// `file` once done with them); false for a wrong password, `file` left as it was. Throws
// Damaged, `file` still sealed.
bool openInPlace(std::string& file, std::string_view password, std::string_view& text,
                 std::string_view& extension);

} // namespace sealed
