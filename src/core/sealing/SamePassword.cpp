/*
 * Hashes both passwords with libsodium's generic hash (BLAKE2b) and compares the fixed-length
 * digests in constant time.
 */
#include "core/sealing/SamePassword.h"

#include <sodium.h>

#include <stdexcept>

namespace {

using Digest = unsigned char[crypto_generichash_BYTES];

void digestOf(std::string_view text, Digest& out) {
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
}

} // namespace

bool samePassword(std::string_view typed, std::string_view master) {
    if (sodium_init() < 0) throw std::runtime_error("暗号ライブラリを初期化できません。");
    Digest a, b;
    digestOf(typed, a);
    digestOf(master, b);
    const bool same = sodium_memcmp(a, b, sizeof a) == 0;
    // The digests are wiped before returning, whatever the result.
    sodium_memzero(a, sizeof a);
    sodium_memzero(b, sizeof b);
    return same;
}
