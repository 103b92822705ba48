#include "core/entries/EntryCsv.h"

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
