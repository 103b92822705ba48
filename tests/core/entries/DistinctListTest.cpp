#include "core/entries/DistinctList.h"

#include <gtest/gtest.h>

using Items = std::vector<std::string>;

TEST(DistinctList, KeepsFirstSeenOrderIgnoringCase) {
    DistinctList list;
    for (const char* v : {"Work", "", "home", "WORK", "Home", "\x83\x41", "\x83\x61", "\x82\x60",
                          "\x82\x81", "work "})
        list.offer(v);
    // ア and ヂ are different characters though their bytes differ only in letter case;
    // full-width Ａ and ａ are the same letter.
    EXPECT_EQ(list.items(), (Items{"Work", "home", "\x83\x41", "\x83\x61", "\x82\x60", "work "}));
    EXPECT_TRUE(list.contains("wORK"));
    EXPECT_FALSE(list.contains(""));
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_TRUE(list.offer("work"));
}

TEST(DistinctList, TakesTheEmptyTextWhenAsked) {
    DistinctList choices(true);
    EXPECT_TRUE(choices.offer(""));
    EXPECT_FALSE(choices.offer(""));
    EXPECT_EQ(choices.items(), Items{""});
}
