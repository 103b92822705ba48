#include "core/entries/EntryExtras.h"
#include "core/entries/EntryData.h"
#include "core/sealing/SealedFile.h"
#include "core/text/Cp932.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

SharedExtras noteOf(std::string note) {
    EntryExtras extras;
    extras.note = std::move(note);
    return shareExtras(std::move(extras));
}

std::string noteAt(const EntryLines& lines, std::size_t i) {
    const EntryExtras* extras = lines.extrasOf(i);
    return extras ? extras->note.str() : "-";
}

std::vector<std::string> notes(const EntryLines& lines) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out.push_back(noteAt(lines, i));
    return out;
}

std::array<std::string, FieldCount> fieldsOf(std::string title, std::string password) {
    return {std::move(title), "login", std::move(password), "", "", "", "2024/01/02", "2024/01/03"};
}

} // namespace

// A field the line cannot hold keeps its exact value beside the line; the line holds it
// without the characters it cannot hold. A field it can hold has no exact value.
TEST(EntryExtras, TheLineHoldsWhatItCanAndTheExactValueTheRest) {
    struct Case {
        std::string utf8;
        std::string lineField; // UTF-8 here, CP932 in the line
        bool exact;
    } cases[] = {
        {"plain", "plain", false},
        {"日本語のﾀｲﾄﾙ", "日本語のﾀｲﾄﾙ", false},
        {"", "", false},
        {"a,b", "ab", true},
        {"two\r\nlines", "twolines", true},
        {"tab\there", "tabhere", true},
        {"emoji 🔑 key", "emoji  key", true},
        {"café ü", "caf ", true},              // no CP932 form
        {"yen ¥", "yen ", true},               // CP932 would store it as a backslash
        {"bad \xFF byte"s, "bad  byte", true}, // not UTF-8: kept as it came
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lineFieldOf(c.utf8), cp932::fromUtf8(c.lineField)) << c.utf8;
        const StoredEntry stored = storeEntry(fieldsOf(c.utf8, "pw"));
        const EntryFields line = splitEntryView(stored.line);
        EXPECT_EQ(line[FieldTitle], cp932::fromUtf8(c.lineField)) << c.utf8;
        EXPECT_EQ(line[FieldPassword], "pw");
        EXPECT_EQ(line[FieldUpdated], "2024/01/03");
        ASSERT_EQ(stored.extras != nullptr, c.exact) << c.utf8;
        EXPECT_EQ(fieldText(line[FieldTitle], stored.extras.get(), FieldTitle), c.utf8);
        EXPECT_EQ(fieldText(line[FieldPassword], stored.extras.get(), FieldPassword), "pw");
        if (c.exact) {
            EXPECT_EQ(stored.extras->exact[FieldTitle], c.utf8);
            EXPECT_FALSE(stored.extras->exact[FieldPassword]);
        }
    }
    const StoredEntry withNote = storeEntry(fieldsOf("t", "p"), "a note\nof two lines",
                                            "otpauth://totp/x?secret=JBSWY3DPEHPK3PXP");
    ASSERT_TRUE(withNote.extras);
    EXPECT_EQ(withNote.extras->note, "a note\nof two lines");
    EXPECT_EQ(withNote.extras->otp, "otpauth://totp/x?secret=JBSWY3DPEHPK3PXP");
    EXPECT_EQ(withNote.line, "t,login,p,,,,2024/01/02,2024/01/03");
}

// The extras go with their line, whatever moves the lines: a change of its text, a swap, an
// erase, a copy, a list built from another's lines.
TEST(EntryExtras, GoWithTheirLineWhereverItGoes) {
    EntryLines lines{"a", "b", "c"};
    EXPECT_FALSE(lines.hasExtras());
    lines.setExtras(1, noteOf("note b"));
    EXPECT_TRUE(lines.hasExtras());
    const EntryLines startup = lines;

    lines.set(1, "b renamed");
    lines.swapLines(0, 1);
    lines.push_back("d", noteOf("note d"));
    lines.push_back("e");
    EXPECT_EQ(notes(lines), (std::vector<std::string>{"note b", "-", "-", "note d", "-"}));
    lines.erase(2);
    EXPECT_EQ(lines.toVector(), (std::vector<std::string>{"b renamed", "a", "d", "e"}));
    EXPECT_EQ(notes(lines), (std::vector<std::string>{"note b", "-", "note d", "-"}));
    lines.set(0, "b again", nullptr);
    EXPECT_EQ(noteAt(lines, 0), "-");

    // The copy taken before is as it was.
    EXPECT_EQ(notes(startup), (std::vector<std::string>{"-", "note b", "-"}));

    EntryLines picked = startup.emptySharing();
    picked.push_back_from(startup, 1);
    picked.push_back_from(EntryLines{"x"}, 0);
    picked.push_back_from(lines, 2); // another store: copied, with its extras
    EXPECT_EQ(notes(picked), (std::vector<std::string>{"note b", "-", "note d"}));

    // Equal lists need equal extras; the same lines need the very same extras.
    EntryLines copy = startup;
    EXPECT_EQ(copy, startup);
    EXPECT_TRUE(copy.sameLinesAs(startup));
    copy.setExtras(1, noteOf("note b"));
    EXPECT_EQ(copy, startup);
    EXPECT_FALSE(copy.sameLinesAs(startup));
    copy.setExtras(1, noteOf("other"));
    EXPECT_NE(copy, startup);
    copy.setExtras(1, nullptr);
    EXPECT_NE(copy, startup);

    lines.clear();
    EXPECT_FALSE(lines.hasExtras());
    lines.push_back("new");
    EXPECT_EQ(lines.extrasOf(0), nullptr);
}

namespace {

EntryLines withEveryKindOfExtras() {
    EntryLines lines{"first,,,,,,,", "second,,,,,,,", "third,,,,,,,", "third,,,,,,,"};
    EntryExtras all;
    all.note = "note\r\nwith 🔑 and \0 inside"s;
    all.otp = "otpauth://totp/a?secret=JBSWY3DPEHPK3PXP";
    for (int f = 0; f < FieldCount; ++f)
        all.exact[f] = "exact " + std::to_string(f);
    lines.setExtras(0, shareExtras(all));
    lines.setExtras(2, noteOf("the first third"));
    lines.setExtras(3, noteOf("the second third")); // a repeated title keeps its own
    return lines;
}

std::string record(std::uint32_t line, unsigned char kind, std::string value) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((line >> (8 * i)) & 0xFF);
    out += static_cast<char>(kind);
    const auto size = static_cast<std::uint32_t>(value.size());
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((size >> (8 * i)) & 0xFF);
    return out + value;
}

} // namespace

TEST(EntryExtras, TheExtensionReadsBackTheSameExtrasOnTheSameLines) {
    const EntryLines lines = withEveryKindOfExtras();
    const std::string extension = buildExtension(lines);
    EntryLines back{"first,,,,,,,", "second,,,,,,,", "third,,,,,,,", "third,,,,,,,"};
    takeExtension(extension, back);
    EXPECT_EQ(back, lines);
    EXPECT_EQ(buildExtension(EntryLines{"a", "b"}), "");

    // The layout, as the README documents it.
    EXPECT_EQ(buildExtension([] {
                  EntryLines one{"a", "b"};
                  EntryExtras extras;
                  extras.otp = "u";
                  extras.exact[FieldPassword] = "p,w";
                  one.setExtras(1, shareExtras(extras));
                  return one;
              }()),
              record(1, 2, "u") + record(1, 18, "p,w"));
}

// An opened vault's notes and codes are not copied: they view the opened bytes, which stay
// alive as long as any entry's extras do, also after the one who opened them lets them go.
TEST(EntryExtras, TakenNotesViewTheOpenedBytesAndKeepThemAlive) {
    const EntryLines lines = withEveryKindOfExtras();
    EntryLines back{"first,,,,,,,", "second,,,,,,,", "third,,,,,,,", "third,,,,,,,"};
    {
        SharedBytes opened = shareWiped("header " + buildExtension(lines));
        const std::string_view extension = std::string_view(*opened).substr(7);
        takeExtension(extension, back, opened);
        const std::string_view note = back.extrasOf(2)->note;
        EXPECT_TRUE(note.data() >= opened->data() && note.data() < opened->data() + opened->size());
        EXPECT_GT(opened.use_count(), 1);
    }
    EntryLines copy = back;
    back.clear();
    EXPECT_EQ(noteAt(copy, 2), "the first third");
    EXPECT_EQ(copy, lines);
}

TEST(EntryExtras, ADamagedExtensionIsRefusedAndChangesNothing) {
    const struct {
        const char* what;
        std::string extension;
    } cases[] = {
        {"cut in the head", record(0, 1, "note").substr(0, 6)},
        {"cut in the value", record(0, 1, "note").substr(0, 11)},
        {"a line that is not there", record(2, 1, "note")},
        {"lines out of order", record(1, 1, "x") + record(0, 1, "y")},
        {"a kind given twice", record(0, 1, "x") + record(0, 1, "y")},
        {"an unknown kind", record(0, 3, "x")},
        {"a field past the last", record(0, 16 + FieldCount, "x")},
        {"a kind far off", record(0, 255, "x")},
    };
    for (const auto& c : cases) {
        EntryLines lines{"a", "b"};
        lines.setExtras(0, noteOf("kept"));
        const EntryLines before = lines;
        EXPECT_THROW(takeExtension(c.extension, lines), DataFileDamaged) << c.what;
        EXPECT_EQ(lines, before) << c.what;
    }
}

// Only the sealed file keeps the extras; the scrambled file is the same file it always was.
TEST(EntryExtras, TheSealedFileKeepsThemAndTheScrambledFileIsUnchanged) {
    TempDir dir;
    const auto file = dataPath(dir.path(), "data.vx");
    MainData data;
    data.DataHeader = "user,,,";
    data.MasterPassword = "master";
    data.SealCost = sealed::cheapestCost();
    data.EntryList = withEveryKindOfExtras();

    writeDataFile(file, data, Sealing::Sealed);
    std::string plain, extension;
    ASSERT_TRUE(sealed::open(readBytes(file), "master", plain, extension));
    EXPECT_EQ(plain, buildDataText(data));
    MainData back;
    takeDataText(plain, file, back, extension);
    EXPECT_EQ(back.EntryList, data.EntryList);

    writeDataFile(file, data, Sealing::Scrambled);
    MainData without = data;
    without.EntryList = EntryLines(data.EntryList.toVector());
    EXPECT_EQ(readBytes(file), MyXorPass(buildDataText(without), DataFileKey));
    readDataFile(file, back);
    EXPECT_FALSE(back.EntryList.hasExtras());
}
