/*
 * Draws 16 random bytes from libsodium, sets the bits that mark a version 4, RFC 4122 UUID, and
 * spells the bytes as 32 lower-case hex digits.
 */
#include "core/import/Uuid.h"

#include <sodium.h>

#include <stdexcept>

namespace imports {

std::string randomUuid() {
    // A negative result from sodium_init means libsodium could not start, so no random bytes are
    // drawn.
    if (sodium_init() < 0) throw std::runtime_error("暗号ライブラリを初期化できません。");
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, giving the 8-4-4-4-12 groups of 36 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0F];
    }
    return out;
}

} // namespace imports
