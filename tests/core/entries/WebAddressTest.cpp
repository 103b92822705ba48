#include "core/entries/WebAddress.h"

#include "core/text/Cp932.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string text;
    std::optional<std::string> opened;
};

std::string sjis(const char* utf8) {
    return cp932::fromUtf8(utf8);
}

} // namespace

TEST(WebAddress, OpensOnlyWebAddresses) {
    const std::optional<std::string> refused;
    const std::vector<Case> cases = {
        // With a scheme: kept as written, only trimmed.
        {"http://www.example.com", "http://www.example.com"},
        {"HTTPS://Example.com/Login?x=1#top", "HTTPS://Example.com/Login?x=1#top"},
        {"hTtP://example.com", "hTtP://example.com"},
        {" \t https://example.com/a \t", "https://example.com/a"},
        {"https://user@example.com:8443/x", "https://user@example.com:8443/x"},
        {"http://[::1]:8080/", "http://[::1]:8080/"},
        {sjis("https://例え.jp/パス"), sjis("https://例え.jp/パス")},
        // 表 and ソ end in the byte of '\\'.
        {sjis("http://表.jp/ソフト"), sjis("http://表.jp/ソフト")},

        // Without a scheme: a host name, perhaps with a port, opened as http.
        {"www.example.com", "http://www.example.com"},
        {"example.com/login", "http://example.com/login"},
        {"example.com?q=1", "http://example.com?q=1"},
        {"www.example.com:8080/x", "http://www.example.com:8080/x"},
        {"localhost:631", "http://localhost:631"},
        {"192.168.0.1", "http://192.168.0.1"},
        {"  www.example.com\t", "http://www.example.com"},
        {sjis("例え.jp/パス"), sjis("http://例え.jp/パス")},
        {sjis("表.jp"), sjis("http://表.jp")},
        {sjis("ｳｪﾌﾞ.jp"), sjis("http://ｳｪﾌﾞ.jp")},

        // Nothing to open.
        {"", refused},
        {" \t ", refused},

        // Other schemes, also spelt in capitals, spaced, or without "//".
        {"javascript:alert(1)", refused},
        {" JAVASCRIPT:x", refused},
        {"javascript://%0aalert(1)", refused},
        {"file:///etc/passwd", refused},
        {"FILE://server/share", refused},
        {"mailto:a@b", refused},
        {"ftp://example.com", refused},
        {"data:text/html,<script>x</script>", refused},
        {"vbscript:msgbox", refused},
        {"about:blank", refused},
        {"http:evil", refused},
        {"http:/evil", refused},
        {"https:example.com", refused},
        {"httpx://example.com", refused},
        // "name:port" only with a port that can be one.
        {"localhost:99999", refused},
        {"localhost:6a1", refused},
        {"localhost:", refused},
        // An e-mail address is not a site.
        {"a@example.com", refused},

        // Local paths.
        {"/etc/passwd", refused},
        {"C:\\Windows\\notepad.exe", refused},
        {"c:/Windows", refused},
        {"C:", refused},
        {"\\\\server\\share", refused},
        {"server\\share", refused},
        {"~/x", refused},
        {"./x", refused},
        {"../x", refused},
        {"//example.com", refused},

        // Control characters and spaces inside.
        {"http://example.com/\x01", refused},
        {"www.example.com\r\n", refused},
        {"exa\x7Fmple.com", refused},
        {"http://exa mple.com", refused},
        {"www.example.com /x", refused},
        {"https://example.com\tx", refused},

        // No host.
        {"http://", refused},
        {"HTTPS://", refused},
        {"http:///x", refused},
        {"http://:80/", refused},
        {"http://user@/x", refused},
        {"http://?q", refused},
        {"http://\\evil.com", refused},
    };
    for (const auto& [text, opened] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(webAddressToOpen(text), opened);
    }
}
