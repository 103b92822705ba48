#include "core/sealing/SamePassword.h"

#include <gtest/gtest.h>

#include <string>

// The comparison of a typed password with the master password: only the very same bytes are
// the same, whatever their lengths.
TEST(SamePassword, OnlyTheSameBytesAreTheSame) {
    using namespace std::string_literals;
    struct Case {
        std::string a, b;
        bool same;
    } const cases[] = {
        {"Secret", "Secret", true},
        {"", "", true},
        {"\x83\x70\x83\x58", "\x83\x70\x83\x58", true},
        {"a\0b"s, "a\0b"s, true},
        {"Secret", "secret", false},
        {"Secret", "Secre", false}, // a prefix
        {"Secret", "Secret ", false},
        {"Secret", "", false},
        {"", "x", false},
        {"a\0b"s, "a\0c"s, false}, // past a NUL byte
        {"a"s, "a\0"s, false},     // a NUL byte more
        {std::string(1000, 'x'), std::string(1000, 'x'), true},
        {std::string(1000, 'x'), std::string(999, 'x') + "y", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(samePassword(c.a, c.b), c.same)
            << testing::PrintToString(c.a) << " / " << testing::PrintToString(c.b);
        EXPECT_EQ(samePassword(c.b, c.a), c.same);
    }
}
