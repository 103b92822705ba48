/*
 * Checks how the data file's text is split into fields and lines, scrambled, parsed into MainData
 * and written back. Reading goes bytes → MyXorPass with DataFileKey → parseDataText, and writing
 * goes the other way, so a file read and then written without edits must keep every byte. A
 * damaged file throws DataFileDamaged and leaves both the MainData and the file as they were.
 * Writing also sets the file and folder permissions.
 */
#include "core/entries/EntryData.h"
#include "core/files/Files.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::string_literals;

TEST(EntryLine, SplitsIntoEightFields) {
    struct Case {
        std::string line;
        Entry fields;
    } cases[] = {
        {"", {"", "", "", "", "", "", "", ""}},
        {"no comma", {"", "", "", "", "", "", "", "no comma"}},
        {"title,updated", {"title", "", "", "", "", "", "", "updated"}},
        {"a,b,c", {"a", "b", "", "", "", "", "", "c"}},
        {"t,l,p,w,m,g,r,u", {"t", "l", "p", "w", "m", "g", "r", "u"}},
        {",,,,,,,", {"", "", "", "", "", "", "", ""}},
        // Extra commas stay in the last field, so nothing is lost.
        {"t,l,p,w,m,g,r,u,x,,y", {"t", "l", "p", "w", "m", "g", "r", "u,x,,y"}},
        // Bytes that look like commas or line ends inside double-byte characters are data.
        {"\x83\x41\r,\n", {"\x83\x41\r", "", "", "", "", "", "", "\n"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitEntry(c.line), c.fields) << c.line;
        // A line with fewer than seven commas is padded when split, so joining its fields cannot
        // give the shorter text back; only lines with all eight fields are expected to survive a
        // round trip.
        if (std::count(c.line.begin(), c.line.end(), ',') >= 7) {
            EXPECT_EQ(JoinEntry(c.fields), c.line);
        }
    }
}

TEST(MyXorPass, XorsWithTheKeySum) {
    // "kqz" sums to 342, key byte 0x56.
    EXPECT_EQ(MyXorPass("\x00\x56\xFF"s, "kqz"), "\x56\x00\xA9"s);
    // The empty key stands for "GzdgGnqgTvioaaa".
    EXPECT_EQ(MyXorPass("secret", ""), MyXorPass("secret", "GzdgGnqgTvioaaa"));
    EXPECT_NE(MyXorPass("secret", ""), "secret");
    // Applying MyXorPass twice with the same key gives back the input, for each key listed,
    // including NUL, comma and CR LF bytes.
    for (const std::string key : {"", "kqz", "a", "\x83\x41"})
        EXPECT_EQ(MyXorPass(MyXorPass("\x83\x5C,x\r\n\0"s, key), key), "\x83\x5C,x\r\n\0"s);
}

TEST(DataText, ParsesHeaderPasswordAndEntries) {
    struct Case {
        std::string text;
        std::string header, password;
        std::vector<std::string> entries;
    } cases[] = {
        {"H\r\nP\r\nA\r\nB\r\n", "H", "P", {"A", "B"}},
        {"H\r\n\r\n", "H", "", {}},                   // no master password, no entries
        {"H\r\nP\r\nA", "H", "P", {"A"}},             // no final CR LF: nothing lost
        {"H\r\nP\r\nA\r\n\r\n", "H", "P", {"A", ""}}, // two final CR LFs: an empty last line
        {"H\r\nP\r\na\rb\nc\r\n", "H", "P", {"a\rb\nc"}},
        {"H\r\nP\r\r\nA\r\n", "H", "P\r", {"A"}},
        {"\r\n\r\n\r\n", "", "", {""}},
    };
    for (const Case& c : cases) {
        MainData data;
        // The first CR LF line is the header, the second is the master password, and each later CR
        // LF line is one entry. A lone CR or LF stays inside a line, so "\r\n\r\n\r\n" gives an
        // empty header, an empty password and one empty entry.
        parseDataText(c.text, data);
        EXPECT_EQ(data.DataHeader, c.header) << c.text;
        EXPECT_EQ(data.MasterPassword, c.password) << c.text;
        EXPECT_EQ(data.EntryList, c.entries) << c.text;
    }
}

// Only CR LF ends a line, so "a\rb\n" counts as one line and is damaged like the others.
TEST(DataText, FewerThanTwoLinesIsDamaged) {
    for (const std::string text : {"", "\r\n", "just one line", "one line\r\n", "a\rb\n"}) {
        MainData data;
        data.MasterPassword = "kept";
        // The throw must leave the MainData untouched; "kept" shows that nothing was partly filled
        // in.
        EXPECT_THROW(parseDataText(text, data), DataFileDamaged) << text;
        EXPECT_EQ(data.MasterPassword, "kept");
    }
}

TEST(DataText, WritesHeaderPasswordAndEntriesWithCrLf) {
    MainData data;
    data.DataHeader = "H";
    // Even with an empty password and no entries, both header lines are written, each ending in CR
    // LF.
    EXPECT_EQ(buildDataText(data), "H\r\n\r\n");
    data.MasterPassword = "P";
    data.EntryList = {"a,b", ""};
    EXPECT_EQ(buildDataText(data), "H\r\nP\r\na,b\r\n\r\n");
}

// A data file read and written back without edits is the same file, whatever it holds.
TEST(DataFile, RoundTripsEveryByte) {
    const std::string texts[] = {
        "H\r\nP\r\nt,l,p,w,m,g,2020/01/01,2020/01/02\r\n",
        "\x83\x41,\x83\x5C\r\n\x83\x5C\r\n\x83\x5C,\x83\x41\r\n", // ア, ソ
        "\x80\xFF\xFD\r\n\x83\r\n\x83,\xA0\r\n",                  // invalid bytes
        "a\0b\r\n\0\r\n\0,\0\r\n"s,                               // NUL bytes
        "H\r\n\r\nlone\rcr\r\nlone\nlf\r\n",
        "H\r\nP\r\nno final line break",
        "H\r\nP",
        "H\r\nP\r\nlast empty\r\n\r\n",
        "H\r\nP\r\nt,l,p,w,m,g,r,u,x,y\r\n", // extra commas
        "H\r\nP\r\r\r\n\r",
    };
    TempDir dir;
    const auto file = dataPath(dir.path(), "data.vx");
    for (const std::string& text : texts) {
        // The file holds the scrambled bytes, so the final check compares the file exactly as it
        // sits on disk.
        const std::string bytes = MyXorPass(text, DataFileKey);
        writeBytes(file, bytes);
        MainData data;
        readDataFile(file, data);
        writeDataFile(file, data);
        EXPECT_EQ(readBytes(file), bytes) << text;
    }
    // After writing, only the owner can read and write the file.
    EXPECT_EQ(modeOf(file), 0600u);
}

// Whatever was read, what is written reads back as the same header, master password and
// entries: a file read without a final CR LF must not lose an empty last line when it is saved.
TEST(DataFile, WrittenDataReadsBackTheSame) {
    const std::vector<std::vector<std::string>> entryLists = {
        {}, {"a,b,,,,,,", ""}, {"", "t,l,p,w,m,g,r,u"}};
    TempDir dir;
    const auto file = dataPath(dir.path(), "data.vx");
    for (const bool finalLineBreak : {true, false})
        for (const std::string password : {"", "pw"})
            for (const auto& entries : entryLists) {
                MainData data;
                data.DataHeader = "l,p,m,g";
                data.MasterPassword = password;
                data.EntryList = entries;
                // With FinalLineBreak false the last CR LF is left off, which is where an empty
                // last entry could be lost when the file is read again.
                data.FinalLineBreak = finalLineBreak;
                writeDataFile(file, data);
                MainData back;
                ASSERT_NO_THROW(readDataFile(file, back))
                    << finalLineBreak << " '" << password << "' " << entries.size();
                EXPECT_EQ(back.DataHeader, data.DataHeader);
                EXPECT_EQ(back.MasterPassword, password) << finalLineBreak;
                EXPECT_EQ(back.EntryList, entries) << finalLineBreak << " '" << password << "'";
            }
}

TEST(DataFile, DamagedFileIsReportedAndLeftAlone) {
    TempDir dir;
    const auto file = dataPath(dir.path(), "data.vx");
    // A single line is fewer than the two that parseDataText needs, so reading must fail.
    writeBytes(file, MyXorPass("only one line", DataFileKey));
    MainData data;
    data.EntryList = {"kept"};
    try {
        readDataFile(file, data);
        ADD_FAILURE() << "damaged file read";
    } catch (const DataFileDamaged& e) {
        EXPECT_NE(std::string(e.what()).find("データファイルが壊れています。"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
    }
    // The entries already in memory and the file on disk must both survive the failed read.
    EXPECT_EQ(data.EntryList, std::vector<std::string>{"kept"});
    EXPECT_EQ(readBytes(file), MyXorPass("only one line", DataFileKey));
}

TEST(DataFile, WritesIntoAMissingDataFolder) {
    TempDir dir;
    MainData data;
    data.MasterPassword = "pw";
    data.EntryList = {"t,,,,,,,"};
    writeDataFile(dataPath(dir.path(), "data.vx"), data);
    // dataPath puts the file inside a "data" folder under the temporary folder, which does not
    // exist yet; writing creates it, and only the owner may use it.
    EXPECT_EQ(modeOf(dir / "data"), 0700u);
    MainData back;
    readDataFile(dataPath(dir.path(), "data.vx"), back);
    EXPECT_EQ(back.MasterPassword, "pw");
    EXPECT_EQ(back.EntryList, data.EntryList);
}

TEST(EntryLine, OneFieldIsTheFieldOfTheWholeSplit) {
    const char* const lines[] = {"",
                                 "a",
                                 "a,b",
                                 "a,b,c,d,e,f,g",
                                 "a,b,c,d,e,f,g,h",
                                 "a,,,,,G,,",
                                 "a,b,c,d,e,f,g,h,i,j",
                                 ",,,,,,,",
                                 "t,l,p,w,m,genre"};
    // entryField must pick out the same field as a full split, for every field and every line
    // shape, whether it has too few commas, exactly seven, or extra ones.
    for (const char* line : lines)
        for (int f = 0; f < FieldCount; ++f)
            EXPECT_EQ(entryField(line, static_cast<EntryField>(f)), splitEntryView(line)[f])
                << line << " field " << f;
}
