#include "core/sealing/SealedFile.h"

#include <sodium.h>

#include <array>
#include <cstring>

namespace sealed {

namespace {

// Version 1 used the Argon2id key itself for both the check and the sealed text; version 2
// derives a subkey for each; version 3 adds the extension to version 2's sealed text. All are
// read; a seal writes version 3 when there is an extension, else version 2.
constexpr std::uint8_t kFirstVersion = 1;
constexpr std::uint8_t kVersion = 2;
constexpr std::uint8_t kExtendedVersion = 3;
constexpr std::size_t kTextSizeBytes = 8;
static_assert(kMagic.size() == kVersionOffset && kOpslimitOffset + 8 == kMemlimitOffset &&
              kMemlimitOffset + 8 == kSaltOffset);
static_assert(kNonceOffset == kSaltOffset + crypto_pwhash_SALTBYTES);
static_assert(kNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
// What a file may ask for: at most twice what the default asks for, so that a forged header
// cannot make every login attempt take seconds and a gigabyte.
constexpr std::uint64_t kDefaultOpslimit = 2;
constexpr std::uint64_t kDefaultMemlimit = crypto_pwhash_MEMLIMIT_MODERATE;
constexpr std::uint64_t kMaxOpslimit = 2 * kDefaultOpslimit;
constexpr std::uint64_t kMaxMemlimit = 2 * kDefaultMemlimit;
// The subkeys of version 2, from the Argon2id key by crypto_kdf_derive_from_key.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "VRXseal2";
constexpr std::uint64_t kCheckSubkey = 1;
constexpr std::uint64_t kTextSubkey = 2;

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint64_t getU64(std::string_view in, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return v;
}

void ensureSodium() {
    if (sodium_init() < 0) throw std::runtime_error("暗号ライブラリを初期化できません。");
}

static_assert(crypto_kdf_KEYBYTES == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

// A key, wiped when it goes.
struct Key {
    std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES> bytes{};
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

// The keys of one file: the check value's and the sealed text's.
struct Keys {
    Key check;
    Key text;
};

// Derives the keys for a file of `version`; false when the memory for Argon2id cannot be had.
bool derive(Keys& keys, std::uint8_t version, std::string_view password, std::string_view salt,
            KdfCost cost) {
    Key master;
    if (crypto_pwhash(master.bytes.data(), master.bytes.size(), password.data(), password.size(),
                      bytes(salt), cost.opslimit, static_cast<std::size_t>(cost.memlimit),
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return false;
    if (version == kFirstVersion) {
        keys.check.bytes = master.bytes;
        keys.text.bytes = master.bytes;
        return true;
    }
    crypto_kdf_derive_from_key(keys.check.bytes.data(), keys.check.bytes.size(), kCheckSubkey,
                               kKdfContext, master.bytes.data());
    crypto_kdf_derive_from_key(keys.text.bytes.data(), keys.text.bytes.size(), kTextSubkey,
                               kKdfContext, master.bytes.data());
    return true;
}

std::array<unsigned char, 32> checkOf(const Key& key, std::string_view header) {
    std::array<unsigned char, 32> check{};
    crypto_generichash(check.data(), check.size(), bytes(header), header.size(), key.bytes.data(),
                       key.bytes.size());
    return check;
}

} // namespace

KdfCost defaultCost() {
    return {kDefaultOpslimit, kDefaultMemlimit};
}

KdfCost cheapestCost() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

bool isSealed(std::string_view file) {
    return file.starts_with(kMagic);
}

std::string seal(std::string_view plain, std::string_view password, KdfCost cost,
                 std::string_view extension) {
    return seal(plain, password, cost, extension.size(),
                [extension](char* out) { std::memcpy(out, extension.data(), extension.size()); });
}

std::string seal(std::string_view plain, std::string_view password, KdfCost cost,
                 std::size_t extensionSize, const std::function<void(char*)>& writeExtension) {
    if (password.empty()) throw std::invalid_argument("パスワードが空のままでは暗号化できません。");
    ensureSodium();
    const std::uint8_t version = extensionSize == 0 ? kVersion : kExtendedVersion;
    std::string out(kMagic);
    out += static_cast<char>(version);
    putU64(out, cost.opslimit);
    putU64(out, cost.memlimit);
    out.resize(kHeaderSize);
    randombytes_buf(out.data() + kSaltOffset, crypto_pwhash_SALTBYTES);
    randombytes_buf(out.data() + kNonceOffset, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);

    Keys keys;
    if (!derive(keys, version, password,
                std::string_view(out).substr(kSaltOffset, crypto_pwhash_SALTBYTES), cost))
        throw std::runtime_error("暗号化の鍵を作るためのメモリが足りません。");

    // The sealed text is put together in the output and sealed there, in place, so that no
    // second copy of it is made.
    const std::size_t textSize =
        version == kExtendedVersion ? kTextSizeBytes + plain.size() + extensionSize : plain.size();
    try {
        out.reserve(kHeaderSize + textSize + crypto_aead_xchacha20poly1305_ietf_ABYTES);
        if (version == kExtendedVersion) putU64(out, plain.size());
        out += plain;
        out.resize(kHeaderSize + textSize + crypto_aead_xchacha20poly1305_ietf_ABYTES);
        if (extensionSize) writeExtension(out.data() + kHeaderSize + kTextSizeBytes + plain.size());
    } catch (...) {
        sodium_memzero(out.data(), out.size());
        throw;
    }
    const auto check = checkOf(keys.check, std::string_view(out).substr(0, kCheckOffset));
    std::memcpy(out.data() + kCheckOffset, check.data(), check.size());
    unsigned char* const text = reinterpret_cast<unsigned char*>(out.data()) + kHeaderSize;
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(text, &sealedSize, text, textSize, bytes(out),
                                               kHeaderSize, nullptr, bytes(out) + kNonceOffset,
                                               keys.text.bytes.data());
    out.resize(kHeaderSize + static_cast<std::size_t>(sealedSize));
    return out;
}

void checkHeader(std::string_view file) {
    if (!isSealed(file) || file.size() < kHeaderSize + crypto_aead_xchacha20poly1305_ietf_ABYTES)
        throw Damaged("暗号化されたデータファイルが途中で切れています。");
    const auto version = static_cast<std::uint8_t>(file[kVersionOffset]);
    if (version != kFirstVersion && version != kVersion && version != kExtendedVersion)
        throw Damaged("このデータファイルの暗号化の形式には対応していません。");
    const std::uint64_t ops = getU64(file, kOpslimitOffset);
    const std::uint64_t mem = getU64(file, kMemlimitOffset);
    if (ops < crypto_pwhash_OPSLIMIT_MIN || ops > kMaxOpslimit ||
        mem < crypto_pwhash_MEMLIMIT_MIN || mem > kMaxMemlimit)
        throw Damaged("暗号化されたデータファイルの見出しが壊れています。");
}

bool openInPlace(std::string& file, std::string_view password, std::string_view& text,
                 std::string_view& extension) {
    checkHeader(file);
    ensureSodium();
    const KdfCost cost{getU64(file, kOpslimitOffset), getU64(file, kMemlimitOffset)};
    Keys keys;
    if (!derive(keys, static_cast<std::uint8_t>(file[kVersionOffset]), password,
                std::string_view(file).substr(kSaltOffset, crypto_pwhash_SALTBYTES), cost))
        throw std::runtime_error("暗号化の鍵を作るためのメモリが足りません。");
    const auto check = checkOf(keys.check, std::string_view(file).substr(0, kCheckOffset));
    if (sodium_memcmp(check.data(), bytes(file) + kCheckOffset, check.size()) != 0) return false;

    // The tag is verified before anything is decrypted: a damaged file stays as it was.
    auto* sealedText = reinterpret_cast<unsigned char*>(file.data()) + kHeaderSize;
    unsigned long long size = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            sealedText, &size, nullptr, sealedText, file.size() - kHeaderSize, bytes(file),
            kHeaderSize, bytes(file) + kNonceOffset, keys.text.bytes.data()) != 0)
        throw Damaged("暗号化されたデータファイルが壊れているか、書き換えられています。");
    const std::string_view plain(file.data() + kHeaderSize, static_cast<std::size_t>(size));
    if (file[kVersionOffset] != static_cast<char>(kExtendedVersion)) {
        text = plain;
        extension = {};
        return true;
    }
    // The tag verified, so only a file this program did not write can fail here.
    const std::uint64_t textSize = plain.size() < kTextSizeBytes ? 0 : getU64(plain, 0);
    if (plain.size() < kTextSizeBytes || textSize > plain.size() - kTextSizeBytes) {
        sodium_memzero(file.data(), file.size());
        throw Damaged("暗号化されたデータファイルの中身が壊れています。");
    }
    text = plain.substr(kTextSizeBytes, static_cast<std::size_t>(textSize));
    extension = plain.substr(kTextSizeBytes + static_cast<std::size_t>(textSize));
    return true;
}

bool open(std::string_view file, std::string_view password, std::string& plain,
          std::string& extension) {
    std::string opened(file);
    std::string_view text, extensionView;
    const auto wipe = [&] { sodium_memzero(opened.data(), opened.size()); };
    try {
        if (!openInPlace(opened, password, text, extensionView)) return false;
    } catch (...) {
        wipe();
        throw;
    }
    plain.assign(text);
    extension.assign(extensionView);
    wipe();
    return true;
}

} // namespace sealed
