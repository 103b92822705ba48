#include "core/text/Cp932.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

std::string icuUtf8(const std::u16string& text) {
    std::string out(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                static_cast<int32_t>(text.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

} // namespace

// Decoded to UTF-16 and to UTF-8 alike.
TEST(Cp932, DecodesCharactersAndReplacesInvalidBytes) {
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"abc", u"abc"},
        {"\x83\x41", u"ア"},                // trail byte looks like 'A'
        {"\x83\x5C", u"ソ"},                // trail byte looks like '\'
        {"\x87\x40", u"①"},                 // NEC extension, missing from plain Shift_JIS
        {"\xB1\xDD", u"ｱﾝ"},                // half-width katakana
        {"\x81\x7D", u"±"},                 // two bytes in UTF-8 too
        {"\x1A\x1C\x7F"s, u"\x1A\x1C\x7F"}, // control codes stay themselves
        {"a\0b"s, u"a\0b"s},
        {"\x83", u"\uFFFD"},      // lead byte at the end
        {"\x83\x20", u"\uFFFD "}, // lead byte before an invalid trail
        {"\xFD\xFE\xFF", u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp932::toUtf16(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(cp932::toUtf8(c.bytes), icuUtf8(c.text)) << c.bytes;
    }
    EXPECT_EQ(cp932::toUtf8(cp932::fromUtf8("ﾊﾟｽﾜｰﾄﾞ 日本語①")), "ﾊﾟｽﾜｰﾄﾞ 日本語①");
}

TEST(Cp932, EncodesWhatItCanAndRefusesTheRest) {
    for (const char* bytes : {"abc", "\x83\x41\x83\x5C", "\x87\x40", "\xB1", "\x81\x5F"})
        EXPECT_EQ(cp932::fromUtf16(cp932::toUtf16(bytes)), std::optional<std::string>(bytes));
    EXPECT_EQ(cp932::fromUtf16(u"한"), std::nullopt);
    EXPECT_EQ(cp932::fromUtf16(u"a\U0001F600"), std::nullopt);
    EXPECT_EQ(cp932::fromUtf16(u"\uFFFD"), std::nullopt);
    EXPECT_TRUE(cp932::encodable(u'ア'));
    EXPECT_FALSE(cp932::encodable(u'한'));
    // Mapped one way by the encoder: stored, they would come back as 0x5C and "－".
    EXPECT_FALSE(cp932::encodable(u'\u00A5'));
    EXPECT_EQ(cp932::fromUtf16(u"pa\u00A5ss\u22121"), std::nullopt);
    EXPECT_TRUE(cp932::encodable(u'\uFF0D'));
    EXPECT_EQ(cp932::fromUtf8("（すべて）"), "\x81\x69\x82\xB7\x82\xD7\x82\xC4\x81\x6A");
}

TEST(Cp932, ComparesWithoutCaseOnCharactersNotBytes) {
    struct Case {
        std::string a, b;
        bool equal;
    } cases[] = {
        {"Mail", "mAIL", true},
        {"\x83\x41", "\x83\x61", false}, // ア and ヂ differ only in the trail byte's case
        {"\x82\x60", "\x82\x81", true},  // full-width Ａ and ａ
        {"\x83\x9F", "\x83\xBF", true},  // Greek Α and α
        {"\x83\x5C", "\xBF", false},     // ソ and ｿ are different characters
        {"\x80", "\xFD", false},         // distinct invalid bytes stay distinct
        {"\x80", "\xEF\xBF\xBD", false}, // and distinct from anything valid
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp932::equalsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(Cp932, SearchesWholeCharacters) {
    EXPECT_TRUE(cp932::containsIgnoreCase("My Bank", "BANK"));
    EXPECT_TRUE(cp932::containsIgnoreCase("\x83\x41\x83\x5C", "\x83\x5C"));
    EXPECT_FALSE(cp932::containsIgnoreCase("\x83\x61", "\x83\x41")); // ア is not in ヂ
    EXPECT_FALSE(cp932::containsIgnoreCase("\x83\x5C", "\\"));       // nor \ in ソ
    EXPECT_FALSE(cp932::containsIgnoreCase("\x83\x41", "a"));        // nor a in ア
    EXPECT_FALSE(cp932::containsIgnoreCase("anything", ""));
}

// Folding character by character must agree with ICU's full case folding for every character
// that CP932 can hold.
TEST(Cp932, FoldingEachCharacterEqualsFullFolding) {
    int checked = 0;
    std::u16string folded;
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = -1; trail < 256; ++trail) {
            std::string bytes(1, static_cast<char>(lead));
            if (trail >= 0) bytes += static_cast<char>(trail);
            const std::u16string text = cp932::toUtf16(bytes);
            if (text.size() != 1 || text[0] == u'\uFFFD') continue;
            std::u16string full(8, u'\0');
            UErrorCode status = U_ZERO_ERROR;
            full.resize(
                u_strFoldCase(full.data(), 8, text.data(), 1, U_FOLD_CASE_DEFAULT, &status));
            cp932::foldText(bytes, folded);
            ASSERT_EQ(folded, full) << bytes;
            ++checked;
        }
    }
    EXPECT_GT(checked, 7000);
}
