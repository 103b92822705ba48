#include "core/otp/Totp.h"

#include <liboath/oath.h>
#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <mutex>

namespace totp {

namespace {

void initialise() {
    static std::once_flag once;
    // call_once runs oath_init a single time, even when several threads arrive together.
    std::call_once(once, [] { oath_init(); });
}

// Compares byte by byte through std::toupper; texts of different lengths never match.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Decodes %XX escapes and turns '+' into a space, as form encoding does. A '%' without two hex
// digits after it is kept. For example, "a%2Fb+c" gives "a/b c".
std::string percentDecoded(std::string_view text) {
    const auto hexDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) &&
            hexDigit(text[i + 2])) {
            int value = 0;
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            out += static_cast<char>(value);
            i += 2;
        } else
            out += text[i] == '+' ? ' ' : text[i];
    }
    return out;
}

// Keeps letters, digits and - . _ ~ and writes every other byte as %XX in upper-case hex, each
// byte of a UTF-8 character separately. A space gives "%20".
std::string percentEncoded(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~')
            out += c;
        else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

// Whether `text` is a number within [low, high], put into `value`.
bool numberIn(std::string_view text, int low, int high, int& value) {
    // from_chars takes no '+' or whitespace, and the whole text must be read, so "+6" and "6 "
    // both fail.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

Secret parseUri(std::string_view uri) {
    const std::string_view scheme = "otpauth://";
    std::string_view rest = uri.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    const std::string_view type = rest.substr(0, slash);
    // HOTP is checked before the general test, so its message can say what is wrong.
    if (equalsIgnoreCase(type, "hotp"))
        throw Invalid("回数で進むワンタイムパスワード（HOTP）には対応していません。"
                      "時間で進むもの（otpauth://totp/...）を入れて下さい。");
    if (!equalsIgnoreCase(type, "totp") || slash == std::string_view::npos)
        throw Invalid("otpauth:// の URI が読めません。otpauth://totp/... の形で入れて下さい。");
    // The label between '/' and '?' is skipped; nothing in it is used.
    rest.remove_prefix(slash + 1);
    const std::size_t question = rest.find('?');
    std::string_view query =
        question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
    Secret secret;
    bool haveSecret = false;
    // Parameters are split on '&' and then at the first '='; a pair without '=' has an empty
    // value. A repeated parameter overrides the earlier one.
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        // Only the value is percent-decoded; names are compared as written.
        const std::string value =
            eq == std::string_view::npos ? std::string() : percentDecoded(pair.substr(eq + 1));
        if (equalsIgnoreCase(name, "secret")) {
            secret.key = decodeBase32(value);
            haveSecret = true;
        } else if (equalsIgnoreCase(name, "algorithm")) {
            if (equalsIgnoreCase(value, "SHA1"))
                secret.algorithm = Algorithm::Sha1;
            else if (equalsIgnoreCase(value, "SHA256"))
                secret.algorithm = Algorithm::Sha256;
            else if (equalsIgnoreCase(value, "SHA512"))
                secret.algorithm = Algorithm::Sha512;
            else
                throw Invalid("ワンタイムパスワードのアルゴリズム「" + value +
                              "」には対応していません（SHA1、SHA256、SHA512 のみ）。");
        } else if (equalsIgnoreCase(name, "digits")) {
            if (!numberIn(value, 6, 8, secret.digits) || secret.digits == 7)
                throw Invalid("ワンタイムパスワードの桁数は 6 か 8 です（「" + value + "」）。");
        } else if (equalsIgnoreCase(name, "period")) {
            if (!numberIn(value, 1, 3600, secret.period))
                throw Invalid("ワンタイムパスワードの間隔（period）は 1～3600 秒です（「" + value +
                              "」）。");
        }
        // Other parameters (issuer, image, ...) say nothing about the codes.
    }
    // Parameters the URI leaves out keep the values a fresh Secret starts with.
    if (!haveSecret) throw Invalid("otpauth:// の URI に秘密鍵（secret）がありません。");
    return secret;
}

} // namespace

std::string decodeBase32(std::string_view text) {
    std::string clean;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Spaces, tabs and hyphens are dropped and letters raised, so "jbsw y3dp" reads as
        // "JBSWY3DP".
        if (c == ' ' || c == '-' || c == '\t') continue;
        clean += static_cast<char>(std::toupper(u));
    }
    while (!clean.empty() && clean.back() == '=')
        clean.pop_back();
    const bool base32 = !clean.empty() && std::all_of(clean.begin(), clean.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7');
    });
    // A length that no whole number of bytes leaves (1, 3 or 6 characters past a full block).
    const std::size_t tail = clean.size() % 8;
    // With 11 characters the tail is 3 and the text is refused; with 10 the tail is 2, which is
    // one byte.
    if (!base32 || tail == 1 || tail == 3 || tail == 6)
        throw Invalid("ワンタイムパスワードの秘密鍵が読めません。Base32 の文字（A～Z と 2～7）で"
                      "書かれた鍵か、otpauth:// で始まる URI を入れて下さい。");
    // Pads back to a multiple of 8 for liboath: 10 characters get 6 '=', and 16 get none.
    clean.append((8 - tail) % 8, '=');
    initialise();
    char* out = nullptr;
    std::size_t length = 0;
    const int rc = oath_base32_decode(clean.data(), clean.size(), &out, &length);
    // The upper-cased copy of the key is zeroed before either outcome, so a throw below leaves no
    // copy in it.
    sodium_memzero(clean.data(), clean.size());
    if (rc != OATH_OK || !out)
        throw Invalid("ワンタイムパスワードの秘密鍵が読めません。Base32 の文字（A～Z と 2～7）で"
                      "書かれた鍵か、otpauth:// で始まる URI を入れて下さい。");
    std::string key(out, length);
    sodium_memzero(out, length);
    std::free(out);
    if (key.empty()) throw Invalid("ワンタイムパスワードの秘密鍵が空です。");
    return key;
}

// Returns an empty string when liboath fails. The '=' padding is stripped, since decodeBase32 puts
// it back.
std::string encodeBase32(std::string_view key) {
    initialise();
    char* out = nullptr;
    std::size_t length = 0;
    if (oath_base32_encode(key.data(), key.size(), &out, &length) != OATH_OK || !out) return {};
    std::string text(out, length);
    sodium_memzero(out, length);
    std::free(out);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

Secret parse(std::string_view text) {
    // Surrounding whitespace is trimmed, so a pasted key with a line end still reads; the scheme
    // is matched without case.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.size() >= 10 && equalsIgnoreCase(text.substr(0, 10), "otpauth://"))
        return parseUri(text);
    Secret secret;
    secret.key = decodeBase32(text);
    return secret;
}

std::string uriOf(const Secret& secret, std::string_view label) {
    // names is indexed by the Algorithm value, so its order must follow Sha1, Sha256, Sha512 as
    // the enum numbers them.
    static const char* const names[] = {"SHA1", "SHA256", "SHA512"};
    // The label is encoded whole, so a ':' between issuer and account becomes "%3A". All three
    // parameters are always written, defaults included.
    return "otpauth://totp/" + percentEncoded(label) + "?secret=" + encodeBase32(secret.key) +
           "&algorithm=" + names[static_cast<int>(secret.algorithm)] +
           "&digits=" + std::to_string(secret.digits) + "&period=" + std::to_string(secret.period);
}

std::string code(const Secret& secret, std::int64_t now) {
    initialise();
    // SHA-1 is liboath's default, flag 0.
    const int flags = secret.algorithm == Algorithm::Sha256   ? OATH_TOTP_HMAC_SHA256
                      : secret.algorithm == Algorithm::Sha512 ? OATH_TOTP_HMAC_SHA512
                                                              : 0;
    char out[16] = {};
    // The 0 after the period is the start time, so time steps count from the Unix epoch. The code
    // is written into `out` as `digits` characters, which 8 digits and the terminator fit.
    const int rc = oath_totp_generate2(
        secret.key.data(), secret.key.size(), static_cast<time_t>(now),
        static_cast<unsigned>(secret.period), 0, static_cast<unsigned>(secret.digits), flags, out);
    if (rc != OATH_OK)
        throw Invalid(std::string("ワンタイムパスワードを計算できません。(") + oath_strerror(rc) +
                      ")");
    return out;
}

int secondsLeft(const Secret& secret, std::int64_t now) {
    // The second modulo keeps the remainder non-negative before the epoch. With period 30, now 95
    // gives into 5 and 25 seconds left, and now -5 gives (-5 + 30) % 30 = 25 and 5 left. The
    // result lies in [1, period].
    const std::int64_t into = ((now % secret.period) + secret.period) % secret.period;
    return static_cast<int>(secret.period - into);
}

} // namespace totp
