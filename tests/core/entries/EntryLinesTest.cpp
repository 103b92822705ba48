#include "core/entries/EntryLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Lines = std::vector<std::string>;

namespace {

// Lines read from a text, as the data file reader takes them: views into the text itself.
EntryLines read(std::string text) {
    std::vector<std::string_view> views;
    std::string_view rest = text;
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;
         rest.remove_prefix(end + 1))
        views.push_back(rest.substr(0, end));
    return EntryLines::ofText(std::move(text), views);
}

} // namespace

TEST(EntryLines, ReadsShortAndLongTextsAsViewsOfTheirBytes) {
    // A short text lives inside the string object and moves by copy; a long one keeps its
    // buffer. Both must give the same lines.
    EXPECT_EQ(read("a\nbc\n").toVector(), (Lines{"a", "bc"}));
    const std::string longLine(5000, 'x');
    EXPECT_EQ(read(longLine + "\n\ny\n").toVector(), (Lines{longLine, "", "y"}));
}

TEST(EntryLines, CopiesChangeIndependently) {
    EntryLines lines = read("one\ntwo\nthree\n");
    const EntryLines startup = lines;
    lines.set(1, "TWO");
    lines.push_back("four");
    lines.swapLines(0, 2);
    lines.erase(1);
    EXPECT_EQ(lines.toVector(), (Lines{"three", "one", "four"}));
    EXPECT_EQ(startup.toVector(), (Lines{"one", "two", "three"}));

    lines.clear();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(startup.toVector(), (Lines{"one", "two", "three"}));
    lines = startup;
    EXPECT_EQ(lines, startup);
}

TEST(EntryLines, LinesTakenFromAnotherListOutliveIt) {
    EntryLines picked;
    {
        const EntryLines source = read("a\nb\nc\n");
        picked = source.emptySharing();
        picked.push_back("new");
        picked.push_back_from(source, 2);
        picked.push_back_from(source, 0);
        EntryLines other{"x"};
        picked.push_back_from(other, 0); // another store: the line is copied
    }
    EXPECT_EQ(picked.toVector(), (Lines{"new", "c", "a", "x"}));
}
