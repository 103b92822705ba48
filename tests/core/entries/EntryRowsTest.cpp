#include "core/entries/EntryRows.h"

#include <gtest/gtest.h>

using Rows = std::vector<std::size_t>;
using Items = std::vector<std::string>;

namespace {
MainData sample() {
    MainData data;
    data.EntryList = {
        "Bank,alice,pw1,https://bank.example,a@example.com,Money,2020/01/01,2020/01/01",
        "Mail,Alice,PW1,,A@example.com,money,,",
        "Shop,bob,pw2,,,,,",
        "Club,carol,,,,Money,,",
        "broken line",
    };
    return data;
}
} // namespace

TEST(EntryRows, FilterListsExactGenresOnly) {
    struct Case {
        std::string genre;
        Rows rows;
    } cases[] = {
        {"", {0, 1, 2, 3, 4}}, {allGenres(), {0, 1, 2, 3, 4}},
        {"Money", {0, 3}}, // letter case counts for the filter
        {"money", {1}},        {"Nothing", {}},
    };
    for (const Case& c : cases) {
        MainData data = sample();
        DistinctList choices(true);
        EXPECT_EQ(rebuildRows(data, c.genre, choices), c.rows) << c.genre;
    }
}

TEST(EntryRows, HiddenLinesStillFeedTheChoices) {
    MainData data = sample();
    DistinctList choices(true);
    choices.offer(allGenres());
    rebuildRows(data, "Nothing", choices);
    EXPECT_EQ(data.LoginList().items(), (Items{"alice", "bob", "carol"}));
    EXPECT_EQ(data.PasswordList().items(), (Items{"pw1", "pw2"}));
    EXPECT_EQ(data.MailList().items(), Items{"a@example.com"});
    EXPECT_EQ(data.GenreList().items(), Items{"Money"});
    // The selector takes the empty genre too, once.
    EXPECT_EQ(choices.items(), (Items{allGenres(), "Money", ""}));

    // Lists only grow: a later rebuild keeps values no line holds any more.
    data.EntryList = {"New,dave,,,,Other,,"};
    rebuildRows(data, "", choices);
    EXPECT_EQ(data.LoginList().items(), (Items{"alice", "bob", "carol", "dave"}));
    EXPECT_EQ(choices.items(), (Items{allGenres(), "Money", "", "Other"}));
}

// The lists are filled when first looked at; the lines of every rebuild in between count,
// in order, as if each rebuild had offered them at once.
TEST(EntryRows, ChoicesOfRebuildsNotLookedAtAreAllOffered) {
    MainData data = sample();
    DistinctList choices(true);
    rebuildRows(data, "", choices);
    rebuildRows(data, "Money", choices); // the same lines: nothing new
    data.EntryList.set(2, "Shop,zed,pw3,,,,,");
    data.EntryList.swapLines(0, 2);
    rebuildRows(data, "", choices);
    data.EntryList = {"New,dave,,,,Other,,"};
    rebuildRows(data, "", choices);
    EXPECT_EQ(data.LoginList().items(), (Items{"alice", "bob", "carol", "zed", "dave"}));
    EXPECT_EQ(data.PasswordList().items(), (Items{"pw1", "pw2", "pw3"}));
    EXPECT_EQ(data.GenreList().items(), (Items{"Money", "Other"}));

    data.clearChoices();
    EXPECT_EQ(data.LoginList().size(), 0u);
}

TEST(EntryRows, TitleSearchComparesCharactersFromTheStartRow) {
    const std::vector<std::string> lines = {
        "My Bank,,,,,,,",
        "\x83\x61\x83\x4E,,,,,,,",         // ヂク
        "\x83\x5C\x83\x74\x83\x67,,,,,,,", // ソフト
        "mail BANK,,,,,,,",
        "no title here",
    };
    const std::vector<std::size_t> all = {0, 1, 2, 3, 4};
    struct Case {
        const char* needle;
        int from, step, found;
    } cases[] = {
        {"bank", 0, 1, 0},      {"BANK", 1, 1, 3},   // the next match after the start
        {"Bank", 3, -1, 3},                          // backwards, the start row counts
        {"bank", 2, -1, 0},     {"bank", 4, 1, -1},  // no wrap-around
        {"\x83\x41", 0, 1, -1},                      // ア is not in ヂ
        {"\\", 0, 1, -1},                            // nor \ in ソ
        {"\x83\x5C", 0, 1, 2},  {"title", 0, 1, -1}, // a line without commas has an empty title
        {"", 0, 1, -1},         {"x", 9, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findTitle(lines, all, c.needle, c.from, c.step), c.found)
            << c.needle << " " << c.from;
    // Only the listed rows are searched, and rows count in the list's order.
    EXPECT_EQ(findTitle(lines, {2, 3}, "bank", 0, 1), 1);
    EXPECT_EQ(findTitle(lines, {1, 2}, "bank", 0, 1), -1);
}
