/*
 * Checks that buildAlphabet turns generator settings into an ordered list of whole characters, and
 * that generatePassword draws from that list the same way for the same millisecond seed and
 * length. A length of 0 gave lengths from 8 to 12 over the sampled seeds. Checks that ParseDef
 * splits a line at every comma.
 */
#include "editing/PasswordGenerator.h"

#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Settings with only the chosen character classes switched on; a length of 0 leaves the length to
// the generator.
GeneratorSettings only(bool lc, bool uc, bool digits, bool marks, int length = 8) {
    GeneratorSettings s;
    s.lowerCase = lc;
    s.upperCase = uc;
    s.digits = digits;
    s.marks = marks;
    s.length = length;
    return s;
}
} // namespace

// Fixed seeds with their passwords, computed apart from this code from the rule itself: the
// same settings in the same millisecond must always give these.
TEST(PasswordGenerator, SeedsGiveTheirPasswords) {
    struct Case {
        GeneratorSettings settings;
        // The seed: the same alphabet, length and milliseconds give the same password each time.
        std::uint32_t milliseconds;
        const char* password;
    } cases[] = {
        {only(true, true, true, false, 8), 0, "ab1mqPtk"},
        {only(true, true, true, false, 8), 12345678, "MGg5wtnw"},
        {only(true, true, true, false, 0), 86399999, "9uojf06N0sY"}, // length drawn first: 11
        {only(true, true, true, false, 0), 0, "b1mqPtkx"},
        {only(true, true, true, false, 0), 2, "QHve7aKD"},
        {only(false, false, true, false, 4), 1000, "3635"},
        {only(false, false, false, true, 10), 42, "#@#!!@\\!%@"},
        {only(true, true, true, true, 12), 5, "kmMLs9KoRWdE"},
    };
    // With length 0 the first draw goes to the length, so seed 0 gives the length-8 password moved
    // on by one character: "ab1mqPtk" becomes "b1mqPtkx".
    for (const Case& c : cases)
        EXPECT_EQ(generatePassword(buildAlphabet(c.settings), c.settings.length, c.milliseconds),
                  c.password)
            << c.milliseconds;
}

TEST(PasswordGenerator, AlphabetKeepsItsOrderAndDuplicates) {
    GeneratorSettings s = only(true, false, true, true);
    // The marks text takes the place of the default marks and is appended as it stands, so 'a' is
    // in the alphabet twice.
    s.markText = "a!";
    std::string joined;
    for (const std::string& c : buildAlphabet(s))
        joined += c;
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz0123456789a!");
    EXPECT_TRUE(buildAlphabet(only(false, false, false, false)).empty());
    s = only(false, false, false, true);
    s.markText = "";
    EXPECT_TRUE(buildAlphabet(s).empty());
    // An empty alphabet gives an empty password whatever the length.
    EXPECT_EQ(generatePassword({}, 8, 0), "");
}

TEST(PasswordGenerator, LengthsAndClassesHold) {
    const auto alphabet = buildAlphabet(only(true, true, true, false, 0));
    std::set<std::size_t> lengths;
    // Seeds 7 ms apart over two seconds are enough to see every length from 8 to 12.
    for (std::uint32_t ms = 0; ms < 2000; ms += 7)
        lengths.insert(generatePassword(alphabet, 0, ms).size());
    EXPECT_EQ(lengths, (std::set<std::size_t>{8, 9, 10, 11, 12}));

    const auto digits = buildAlphabet(only(false, false, true, false));
    for (std::uint32_t ms = 0; ms < 500; ++ms) {
        const std::string p = generatePassword(digits, 4, ms);
        ASSERT_EQ(p.size(), 4u);
        ASSERT_EQ(p.find_first_not_of("0123456789"), std::string::npos) << p;
    }
    const auto marks = buildAlphabet(only(false, false, false, true));
    for (std::uint32_t ms = 0; ms < 500; ++ms)
        ASSERT_EQ(generatePassword(marks, 8, ms).find_first_not_of("!#$%\\@"), std::string::npos);
}

TEST(PasswordGenerator, DoubleByteMarksAreDrawnWhole) {
    GeneratorSettings s = only(false, false, false, true, 20);
    // ★ and ソ are two bytes each in CP932, and ソ's trail byte is 0x5C, a backslash; the alphabet
    // size of 3 shows each stays one entry.
    s.markText = cp932::fromUtf8("★ソ!");
    const auto alphabet = buildAlphabet(s);
    ASSERT_EQ(alphabet.size(), 3u);
    for (std::uint32_t ms = 0; ms < 300; ++ms) {
        const std::string p = generatePassword(alphabet, 20, ms);
        const auto chars = cp932::characters(p);
        ASSERT_EQ(chars.size(), 20u);
        for (const std::string& c : chars)
            ASSERT_NE(std::find(alphabet.begin(), alphabet.end(), c), alphabet.end());
        // A lead byte cut from its trail would not survive the round trip through UTF-16.
        ASSERT_EQ(cp932::fromUtf16(cp932::toUtf16(p)),
                  std::optional<std::string>(p)); // valid CP932
    }
}

TEST(ParseDef, SplitsAtEveryComma) {
    using Items = std::vector<std::string>;
    // No commas give one item and three commas give four, empty ones included.
    EXPECT_EQ(ParseDef(""), Items{""});
    EXPECT_EQ(ParseDef(",,,"), (Items{"", "", "", ""}));
    EXPECT_EQ(ParseDef("user,pw,mail@example.com,Work"),
              (Items{"user", "pw", "mail@example.com", "Work"}));
    EXPECT_EQ(ParseDef("a,b,c,d,e"), (Items{"a", "b", "c", "d", "e"}));
    // A double-byte character whose trail byte is 0x5C stays whole in its item.
    EXPECT_EQ(ParseDef("\x83\x5C,x"), (Items{"\x83\x5C", "x"}));
}
