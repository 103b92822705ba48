#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Time-based one-time passwords (RFC 6238), computed by OATH Toolkit's liboath.
namespace totp {

enum class Algorithm { Sha1, Sha256, Sha512 };

// What an authenticator needs to show the codes of one account.
struct Secret {
    std::string key; // the shared secret's bytes
    Algorithm algorithm = Algorithm::Sha1;
    int digits = 6;  // 6 or 8
    int period = 30; // seconds a code stands, 1 to 3600

    bool operator==(const Secret&) const = default;
};

// A secret or a URI that cannot be used; the text says why, for the user (UTF-8, Japanese).
class Invalid : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A base32 secret as authenticators show it: letter case, spaces, hyphens and "=" padding do
// not count. Invalid when it is empty or not base32.
std::string decodeBase32(std::string_view text);
// The secret's key in base32 (upper case, no padding), as URIs and other programs write it.
std::string encodeBase32(std::string_view key);

// An otpauth://totp/LABEL?secret=...&algorithm=...&digits=...&period=... URI, or a bare base32
// secret (SHA1, 6 digits, 30 seconds). Invalid for anything else, an HOTP URI included.
Secret parse(std::string_view text);
// The otpauth URI of `secret` under `label` (UTF-8; written percent-encoded).
std::string uriOf(const Secret& secret, std::string_view label);

// The code at `now` (seconds since 1970-01-01 UTC), with its leading zeros.
std::string code(const Secret& secret, std::int64_t now);
// Seconds until the code at `now` is replaced (1 to the period).
int secondsLeft(const Secret& secret, std::int64_t now);

} // namespace totp
