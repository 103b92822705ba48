#include "core/entries/EntryCsv.h"

#include "core/entries/EntryData.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;
using namespace std::string_literals;

TEST(EntryCsv, SplitsAtEveryKindOfLineEnd) {
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},           // no final line end
        {"a\rb\nc\r\n", {"a", "b", "c"}}, // lone CR and lone LF
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\"q,\"x\",y\r\n", {"\"q,\"x\",y"}}, // quotes are text
        {"\x83\x41\x00\x83\n"s, {"\x83\x41\x00\x83"s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitCsvLines(c.text), c.lines) << c.text;
}

TEST(EntryCsv, WrittenLinesReadBackTheSame) {
    const Lines lines = {"t,l,p,w,m,g,r,u", "", "short,line", "extra,,,,,,,,commas",
                         "\x83\x5C,\x80"};
    EXPECT_EQ(joinCsvLines(lines),
              "t,l,p,w,m,g,r,u\r\n\r\nshort,line\r\nextra,,,,,,,,commas\r\n\x83\x5C,\x80\r\n");
    EXPECT_EQ(splitCsvLines(joinCsvLines(lines)), lines);
    EXPECT_EQ(joinCsvLines({}), "");
}

TEST(EntryCsv, HugeLinesAndBinaryAreKept) {
    const std::string big(10 << 20, 'x');
    const Lines lines = splitCsvLines(big + "\r\n" + std::string(1000, '\0')).toVector();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), big.size());
    EXPECT_EQ(lines[1], std::string(1000, '\0'));
}

namespace {
SharedExtras extrasWith(std::string note, std::optional<std::string> exactPassword = {}) {
    EntryExtras extras;
    extras.note = std::move(note);
    extras.exact[FieldPassword] = std::move(exactPassword);
    return shareExtras(std::move(extras));
}
} // namespace

// The exchange file has no place for a sealed vault's extras: read back, each line finds its
// own again, by its whole text first, then by a title that is not repeated.
TEST(EntryCsv, LinesReadBackFindTheirExtras) {
    EntryLines before{"same,,,,,,,", "same,,,,,,,",  "Bank,alice,pw,,,,,", "Mail,bob,x,,,,,",
                      "twin,,,,,,,", "twin,,1,,,,,", "plain,,,,,,,"};
    before.setExtras(0, extrasWith("first same"));
    before.setExtras(1, extrasWith("second same"));
    before.setExtras(2, extrasWith("bank", "p,w"));
    before.setExtras(3, extrasWith("mail", "x🔑"));
    before.setExtras(4, extrasWith("twin one"));
    before.setExtras(5, extrasWith("twin two"));

    EntryLines read = splitCsvLines(joinCsvLines(before));
    read.set(2, "Bank,alice,changed,,,,,"); // the password changed outside
    read.set(3, "Mail,robert,x,,,,,");      // another field changed
    read.set(4, "twin,,a,,,,,");            // a repeated title, changed: no way to tell
    read.set(5, "twin,,b,,,,,");
    read.swapLines(0, 6);
    read.push_back("new,,,,,,,");
    carryExtras(read, before);

    const auto note = [&](std::size_t i) {
        const EntryExtras* extras = read.extrasOf(i);
        return extras ? extras->note : "-";
    };
    EXPECT_EQ(note(0), "-");
    EXPECT_EQ(note(1), "first same");
    EXPECT_EQ(note(6), "second same");
    EXPECT_EQ(note(2), "bank");
    EXPECT_FALSE(read.extrasOf(2)->exact[FieldPassword]); // typed over outside
    EXPECT_EQ(note(3), "mail");
    EXPECT_EQ(read.extrasOf(3)->exact[FieldPassword], "x🔑"); // its field unchanged
    EXPECT_EQ(note(4), "-");
    EXPECT_EQ(note(5), "-");
    EXPECT_EQ(note(7), "-");
}
