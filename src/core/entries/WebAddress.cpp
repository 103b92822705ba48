#include "core/entries/WebAddress.h"

#include <cstddef>

namespace {

bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isAsciiLetter(unsigned char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

bool isAsciiDigit(unsigned char b) {
    return b >= '0' && b <= '9';
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c != static_cast<unsigned char>(prefix[i])) return false;
    }
    return true;
}

// The length of one character at `at`: two bytes for a lead byte followed by another byte.
// The trail byte of a double-byte character may be '\\' or '@', so the text is walked by
// characters whenever such ASCII bytes matter.
std::size_t charLength(std::string_view text, std::size_t at) {
    return isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Where the authority (host and port) ends: at the first '/', '?' or '#', or, on whole
// characters, a backslash (which browsers read as '/').
std::size_t authorityEnd(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += charLength(text, i)) {
        const char c = text[i];
        if (c == '/' || c == '?' || c == '#' || c == '\\') return i;
    }
    return text.size();
}

// A port: one to five digits, at most 65535.
bool isPort(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return false;
    unsigned long value = 0;
    for (const char c : digits) {
        if (!isAsciiDigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return value <= 65535;
}

// The authority after "http://": non-empty once a user part ("user@") and a port are left
// off. The browser sorts out the rest.
bool hasHost(std::string_view authority) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < authority.size(); i += charLength(authority, i))
        if (authority[i] == '@') start = i + 1;
    std::string_view host = authority.substr(start);
    if (const auto colon = host.rfind(':');
        colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos)
        host = host.substr(0, colon);
    return !host.empty() && host != "[]";
}

// A host name written without a scheme: letters, digits, '-', '.', '_' and double-byte or
// half-width katakana characters, starting with a letter, a digit or a non-ASCII character
// (so "~", "." and ".." are paths, not hosts).
bool isBareHostName(std::string_view host) {
    if (host.empty()) return false;
    const auto first = static_cast<unsigned char>(host.front());
    if (first < 0x80 && !isAsciiLetter(first) && !isAsciiDigit(first)) return false;
    for (std::size_t i = 0; i < host.size(); i += charLength(host, i)) {
        const auto c = static_cast<unsigned char>(host[i]);
        if (c >= 0x80) continue;
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '-' && c != '.' && c != '_') return false;
    }
    return true;
}

} // namespace

std::optional<std::string> webAddressToOpen(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);

    // Control characters and spaces never occur as trail bytes, so a byte test is enough.
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F) return std::nullopt;
    }

    for (const std::string_view scheme : {"http://", "https://"}) {
        if (!startsWithIgnoringCase(text, scheme)) continue;
        const std::string_view rest = text.substr(scheme.size());
        if (!hasHost(rest.substr(0, authorityEnd(rest)))) return std::nullopt;
        return std::string(text);
    }

    // No scheme: the text must begin with a host name, optionally followed by ":port". Any
    // other "name:" before the first '/' is a scheme ("mailto:", "javascript:", "http:evil")
    // or a drive letter ("C:"), and a leading '/', '\\', '~' or '.' is a local path.
    const std::string_view authority = text.substr(0, authorityEnd(text));
    if (authority.size() < text.size() && text[authority.size()] == '\\') return std::nullopt;
    std::string_view host = authority;
    if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        if (!isPort(authority.substr(colon + 1))) return std::nullopt;
        host = authority.substr(0, colon);
    }
    if (!isBareHostName(host)) return std::nullopt;
    return "http://" + std::string(text);
}
