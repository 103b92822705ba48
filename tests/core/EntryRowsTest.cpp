/*
 * Checks rebuildRows, which returns the indices of the entry lines whose genre matches the filter
 * and, along the way, offers every line's values to the data's lists and to the genre selector.
 */
#include "core/EntryRows.h"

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
    // Though the filter hides all five lines, each still feeds the lists; a value differing only
    // in letter case, like Alice or PW1, and an empty field are not added.
    EXPECT_EQ(data.LoginList.items(), (Items{"alice", "bob", "carol"}));
    EXPECT_EQ(data.PasswordList.items(), (Items{"pw1", "pw2"}));
    EXPECT_EQ(data.MailList.items(), Items{"a@example.com"});
    EXPECT_EQ(data.GenreList.items(), Items{"Money"});
    // The selector takes the empty genre too, once.
    EXPECT_EQ(choices.items(), (Items{allGenres(), "Money", ""}));

    // Lists only grow: a later rebuild keeps values no line holds any more.
    data.EntryList = {"New,dave,,,,Other,,"};
    rebuildRows(data, "", choices);
    EXPECT_EQ(data.LoginList.items(), (Items{"alice", "bob", "carol", "dave"}));
    EXPECT_EQ(choices.items(), (Items{allGenres(), "Money", "", "Other"}));
}
