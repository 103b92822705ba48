#include "core/generator/PasswordGenerator.h"

#include "core/entries/EntryData.h"
#include "core/text/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {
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

// Every character of the alphabet comes up, and none other, for each choice of classes; a
// source that skipped the last characters (a draw below n - 1) or drew past the end shows here.
TEST(PasswordGenerator, EveryCharacterOfTheAlphabetIsReachable) {
    GeneratorSettings withMarks = only(true, true, true, true, 16);
    withMarks.markText = cp932::fromUtf8("!#$%\\@★ソ");
    for (const GeneratorSettings& settings :
         {only(true, true, true, false, 16), only(false, false, true, false, 16),
          only(true, false, false, false, 16), withMarks}) {
        const auto alphabet = buildAlphabet(settings);
        std::map<std::string, int> seen;
        // 64 draws per character on average: a character missed by chance is below 1e-25.
        for (std::size_t drawn = 0; drawn < alphabet.size() * 64; drawn += 16) {
            const std::string p = generatePassword(alphabet, 16);
            for (const std::string& c : cp932::characters(p)) {
                ASSERT_NE(std::find(alphabet.begin(), alphabet.end(), c), alphabet.end()) << p;
                ++seen[c];
            }
        }
        EXPECT_EQ(seen.size(), std::set<std::string>(alphabet.begin(), alphabet.end()).size());
    }
}

// Nothing outside the call decides the password: a thousand passwords of 8 out of 62
// characters never repeat (a repeat by chance is below 1e-8), where a time-seeded source gives
// the same one for every call in the same millisecond.
TEST(PasswordGenerator, PasswordsDoNotRepeat) {
    const auto alphabet = buildAlphabet(only(true, true, true, false, 8));
    std::set<std::string> passwords;
    for (int i = 0; i < 1000; ++i)
        passwords.insert(generatePassword(alphabet, 8));
    EXPECT_EQ(passwords.size(), 1000u);
}

TEST(PasswordGenerator, AlphabetKeepsItsOrderAndDuplicates) {
    GeneratorSettings s = only(true, false, true, true);
    s.markText = "a!";
    std::string joined;
    for (const std::string& c : buildAlphabet(s))
        joined += c;
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz0123456789a!");
    EXPECT_TRUE(buildAlphabet(only(false, false, false, false)).empty());
    s = only(false, false, false, true);
    s.markText = "";
    EXPECT_TRUE(buildAlphabet(s).empty());
    EXPECT_EQ(generatePassword({}, 8), "");
    EXPECT_EQ(generatePassword({}, 0), "");
}

TEST(PasswordGenerator, LengthsAndClassesHold) {
    const auto alphabet = buildAlphabet(only(true, true, true, false, 0));
    std::set<std::size_t> lengths;
    for (int i = 0; i < 300; ++i)
        lengths.insert(generatePassword(alphabet, 0).size());
    EXPECT_EQ(lengths, (std::set<std::size_t>{8, 9, 10, 11, 12}));

    const auto digits = buildAlphabet(only(false, false, true, false));
    for (int i = 0; i < 500; ++i) {
        const std::string p = generatePassword(digits, 4);
        ASSERT_EQ(p.size(), 4u);
        ASSERT_EQ(p.find_first_not_of("0123456789"), std::string::npos) << p;
    }
    const auto marks = buildAlphabet(only(false, false, false, true));
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(generatePassword(marks, 8).find_first_not_of("!#$%\\@"), std::string::npos);
}

TEST(PasswordGenerator, DoubleByteMarksAreDrawnWhole) {
    GeneratorSettings s = only(false, false, false, true, 20);
    s.markText = cp932::fromUtf8("★ソ!");
    const auto alphabet = buildAlphabet(s);
    ASSERT_EQ(alphabet.size(), 3u);
    for (int i = 0; i < 300; ++i) {
        const std::string p = generatePassword(alphabet, 20);
        const auto chars = cp932::characters(p);
        ASSERT_EQ(chars.size(), 20u);
        for (const std::string& c : chars)
            ASSERT_NE(std::find(alphabet.begin(), alphabet.end(), c), alphabet.end());
        ASSERT_EQ(cp932::fromUtf16(cp932::toUtf16(p)),
                  std::optional<std::string>(p)); // valid CP932
    }
}

// A password is stored as a field of a comma-joined entry line, one line per entry: a comma
// in the marks (typed into the options, or in an older option.dat) would cut the password at
// the comma when the line is read back, a line break would split the line. Such characters
// are never drawn, and every password drawn reads back whole from a data file's text.
TEST(PasswordGenerator, EveryPasswordSurvivesTheEntryLine) {
    struct Case {
        const char* what;
        std::string marks; // UTF-8
        std::string drawn; // the marks the alphabet keeps, UTF-8
    };
    const Case cases[] = {
        {"comma alone", ",", ""},
        {"comma among marks", "!,#", "!#"},
        {"commas and double-byte marks", ",★,ソ,", "★ソ"},
        {"control characters", "a\tb\r\nc\x7f\x01", "abc"},
        {"every printable ASCII mark", "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
         "!\"#$%&'()*+-./:;<=>?@[\\]^_`{|}~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratorSettings settings = only(false, false, false, true, 12);
        settings.markText = cp932::fromUtf8(c.marks);
        std::string alphabet;
        for (const std::string& ch : buildAlphabet(settings))
            alphabet += ch;
        EXPECT_EQ(alphabet, cp932::fromUtf8(c.drawn));

        settings.lowerCase = settings.digits = true;
        const auto drawnFrom = buildAlphabet(settings);
        MainData data;
        std::vector<std::string> passwords;
        for (int i = 0; i < 200; ++i) {
            passwords.push_back(generatePassword(drawnFrom, 12));
            data.EntryList.push_back(JoinEntry({"title", "login", passwords.back(), "web", "mail",
                                                "genre", "2024/01/01", "2024/01/02"}));
        }
        MainData read;
        parseDataText(buildDataText(data), read);
        ASSERT_EQ(read.EntryList.size(), passwords.size());
        for (std::size_t i = 0; i < passwords.size(); ++i) {
            const Entry entry = SplitEntry(read.EntryList[i]);
            ASSERT_EQ(entry[FieldPassword], passwords[i]);
            ASSERT_EQ(entry[FieldWeb], "web");
        }
    }
}

TEST(ParseDef, SplitsAtEveryComma) {
    using Items = std::vector<std::string>;
    EXPECT_EQ(ParseDef(""), Items{""});
    EXPECT_EQ(ParseDef(",,,"), (Items{"", "", "", ""}));
    EXPECT_EQ(ParseDef("user,pw,mail@example.com,Work"),
              (Items{"user", "pw", "mail@example.com", "Work"}));
    EXPECT_EQ(ParseDef("a,b,c,d,e"), (Items{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(ParseDef("\x83\x5C,x"), (Items{"\x83\x5C", "x"}));
}
