#pragma once

#include <optional>
#include <string>
#include <string_view>

// The address to hand to the browser for the text of an entry's web site field (CP932
// bytes), or nullopt when the text is not a web address and must not be opened.
//
// Surrounding ASCII spaces and tabs are ignored. "http://..." and "https://..." (the scheme in
// any letter case) are kept as they are; a text without a scheme ("www.example.com",
// "example.com/login", "localhost:631") gets "http://" in front. Refused: empty text, any
// other scheme ("javascript:", "file:", "mailto:", "http:evil"), local paths ("/etc",
// "C:\\x", "\\\\server", "~/x", "./x"), control characters or spaces inside, and an empty
// host ("http://", "http:///x"). Double-byte characters (Japanese host or path) are kept.
std::optional<std::string> webAddressToOpen(std::string_view text);
