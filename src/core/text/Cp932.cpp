#include "core/text/Cp932.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <array>
#include <bit>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace cp932 {
namespace {

constexpr char16_t kInvalid = 0xFFFF; // no character (U+FFFF is not in CP932)
constexpr char16_t kReplacement = 0xFFFD;
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

struct Iconv {
    iconv_t cd;
    Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(cd); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts the whole input; false when it is not a complete valid sequence.
    bool convert(const void* in, size_t inLen, void* out, size_t outCap, size_t& outLen) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* ip = static_cast<char*>(const_cast<void*>(in));
        char* op = static_cast<char*>(out);
        size_t il = inLen, ol = outCap;
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return false;
        if (iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1)) return false;
        outLen = outCap - ol;
        return true;
    }
};

struct Tables {
    std::array<char16_t, 256> single{}; // character of a single byte, or kInvalid
    std::array<bool, 256> lead{};       // byte starts a double-byte character
    std::vector<char16_t> pair;         // [lead << 8 | trail] -> character or kInvalid

    Tables() : pair(65536, kInvalid) {
        Iconv dec(kUtf16, "CP932");
        char16_t out[4];
        size_t outLen = 0;
        for (int b = 0; b < 256; ++b) {
            const unsigned char in = static_cast<unsigned char>(b);
            single[b] = kInvalid;
            if (dec.convert(&in, 1, out, sizeof out, outLen) && outLen == 2) {
                single[b] = out[0];
                continue;
            }
            for (int t = 0x40; t < 0x100; ++t) {
                const unsigned char two[2] = {in, static_cast<unsigned char>(t)};
                if (dec.convert(two, 2, out, sizeof out, outLen) && outLen == 2) {
                    pair[(b << 8) | t] = out[0];
                    lead[b] = true;
                }
            }
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// The character that `bytes` (one character's CP932 form) decode to, or kInvalid.
char16_t decodedUnit(const Tables& t, const char* bytes, size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    if (length == 1) return t.single[p[0]];
    if (length == 2 && t.lead[p[0]]) return t.pair[(p[0] << 8) | p[1]];
    return kInvalid;
}

// Which BMP code units have a CP932 form that gives them back. The encoder also maps some
// characters one way (U+00A5 YEN SIGN to the backslash, U+2212 MINUS SIGN to the full-width
// minus, U+301C WAVE DASH to the full-width tilde): stored, they would read back as another
// character, so they count as having no form.
const std::vector<bool>& encodeTable() {
    static const std::vector<bool> table = [] {
        std::vector<bool> can(65536, false);
        const Tables& t = tables();
        Iconv enc("CP932", kUtf16);
        char bytes[8];
        size_t outLen = 0;
        for (uint32_t u = 0; u < 0x10000; ++u) {
            if (U16_IS_SURROGATE(u)) continue;
            const char16_t unit = static_cast<char16_t>(u);
            can[u] = enc.convert(&unit, 2, bytes, sizeof bytes, outLen) && outLen > 0 &&
                     decodedUnit(t, bytes, outLen) == unit;
        }
        return can;
    }();
    return table;
}

// Walks the characters of `bytes`: calls f(unit, length) with the decoded unit, or with
// kInvalid and length 1 for a byte that starts no valid character.
template <typename F> void forEachChar(std::string_view bytes, const Tables& t, F&& f) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (t.single[b] != kInvalid) {
            f(t.single[b], b);
            ++i;
        } else if (t.lead[b] && i + 1 < n && t.pair[(b << 8) | p[i + 1]] != kInvalid) {
            f(t.pair[(b << 8) | p[i + 1]], b);
            i += 2;
        } else {
            f(kInvalid, b);
            ++i;
        }
    }
}

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Case folding of every BMP code unit, taken from ICU once. Every character CP932 can hold
// folds to a single code unit, so per-character folding equals ICU's full folding of the
// whole text (a test checks this for all of them).
const std::vector<char16_t>& foldTable() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> fold(65536);
        for (uint32_t u = 0; u < 0x10000; ++u) {
            const UChar32 f =
                U16_IS_SURROGATE(u) ? UChar32(u) : u_foldCase(UChar32(u), U_FOLD_CASE_DEFAULT);
            fold[u] = static_cast<char16_t>(f <= 0xFFFF ? f : u);
        }
        return fold;
    }();
    return table;
}

} // namespace

// Folds `bytes` into `out` as UTF-16; an invalid byte b becomes the lone surrogate
// U+DC00 + b, which folding leaves alone and which no valid character decodes to.
void foldText(std::string_view bytes, std::u16string& out) {
    const std::vector<char16_t>& fold = foldTable();
    out.clear();
    forEachChar(bytes, tables(), [&](char16_t u, unsigned char b) {
        out.push_back(u == kInvalid ? static_cast<char16_t>(0xDC00 + b) : fold[u]);
    });
}

namespace {

std::u16string foldedUnits(std::string_view bytes) {
    std::u16string out;
    foldText(bytes, out);
    return out;
}

} // namespace

void toUtf16(std::string_view bytes, std::u16string& out) {
    out.clear();
    forEachChar(bytes, tables(), [&](char16_t u, unsigned char) {
        out.push_back(u == kInvalid ? kReplacement : u);
    });
}

std::u16string toUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    toUtf16(bytes, out);
    return out;
}

std::string toUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Every character of CP932 is a single BMP code unit that is no surrogate.
    forEachChar(bytes, tables(), [&](char16_t u, unsigned char) {
        if (u == kInvalid) u = kReplacement;
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    });
    return out;
}

std::optional<std::string> fromUtf16(std::u16string_view text) {
    if (text.empty()) return std::string();
    for (char16_t u : text)
        if (!encodable(u)) return std::nullopt;
    thread_local Iconv enc("CP932", kUtf16);
    std::string out(text.size() * 2, '\0');
    size_t outLen = 0;
    if (!enc.convert(text.data(), text.size() * 2, out.data(), out.size(), outLen))
        return std::nullopt;
    out.resize(outLen);
    return out;
}

bool encodable(char16_t unit) {
    return encodeTable()[unit];
}

void foldKey(std::string_view bytes, std::string& out) {
    out.clear();
    if (isAscii(bytes)) {
        // Default case folding of ASCII is plain lower-casing.
        out.resize(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            out[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        return;
    }
    // Each folded unit in the UTF-8 byte pattern (lone surrogates included), so ASCII keys
    // come out the same as above and stay short.
    thread_local std::u16string folded;
    foldText(bytes, folded);
    out.reserve(folded.size() * 3);
    for (char16_t u : folded) {
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
}

std::string foldKey(std::string_view bytes) {
    std::string key;
    foldKey(bytes, key);
    return key;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return foldKey(a) == foldKey(b);
}

bool containsIgnoreCase(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return false;
    return foldedUnits(haystack).find(foldedUnits(needle)) != std::u16string::npos;
}

std::vector<std::string> characters(std::string_view bytes) {
    std::vector<std::string> out;
    std::size_t at = 0;
    forEachChar(bytes, tables(), [&](char16_t u, unsigned char) {
        const std::size_t length =
            u == kInvalid
                ? 1
                : (tables().single[static_cast<unsigned char>(bytes[at])] != kInvalid ? 1 : 2);
        out.emplace_back(bytes.substr(at, length));
        at += length;
    });
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    std::u16string units(utf8.size() + 1, u'\0');
    int32_t len = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &len, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) throw std::invalid_argument("not UTF-8");
    units.resize(static_cast<size_t>(len));
    auto bytes = fromUtf16(units);
    if (!bytes) throw std::invalid_argument("text has no CP932 form");
    return *bytes;
}

} // namespace cp932
