/*
 * Checks IniFile's parsing, lookups and rewrites, the integer and float readers, and IniStore,
 * which loads a file into an IniFile and saves it. Section and key names match without regard to
 * case. A rewritten key keeps its place. Only the outermost endWrite writes the file, with
 * owner-only permissions.
 */
#include "core/ini/IniFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using Lines = std::vector<std::pair<std::string, std::string>>;

TEST(IniFile, ReadsSectionsAndLinesAsWritten) {
    IniFile ini;
    // Lines before the first section and comment and blank lines are dropped. A line without '='
    // becomes a key with an empty value. Values split at the first '=' and keep their spaces. A
    // repeated section in another case merges into the first spelling.
    ini.parse("dropped=before any section\r\n"
              "[chkLC]\r\n"
              "Checked=1\r\n"
              "; a comment\r\n"
              "\r\n"
              "Checked1=0\n" // a lone LF ends a line too
              "no equals sign\r\n"
              "[updPWDigit]\r\n"
              "Position=0x1F4\r\n"
              "Text=a=b\r\n"
              "[CHKLC]\r\n" // the same section again, in another case
              "Extra= spaced \r\n");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"chkLC", "updPWDigit"}));
    EXPECT_EQ(
        ini.lines("chklc"),
        (Lines{
            {"Checked", "1"}, {"Checked1", "0"}, {"no equals sign", ""}, {"Extra", " spaced "}}));
    // 0x1F4 is 256 + 15·16 + 4 = 500.
    EXPECT_EQ(ini.readInteger("UPDPWDIGIT", "position"), 500);
    EXPECT_EQ(ini.readString("updPWDigit", "Text"), "a=b");
    EXPECT_TRUE(ini.valueExists("chkLC", "CHECKED1"));
    EXPECT_FALSE(ini.valueExists("chkLC", "Checked2"));
    EXPECT_FALSE(ini.valueExists("missing", "Checked"));
    EXPECT_EQ(ini.readInteger("missing", "Checked", 7), 7);
    EXPECT_EQ(ini.readString("chkLC", "missing", "x"), "x");
}

TEST(IniFile, RewrittenKeysKeepTheirLines) {
    IniFile ini;
    ini.parse("[b]\r\nx=1\r\ny=2\r\n[a]\r\nz=3\r\n");
    // The key takes its new spelling in its old line. "new" is appended at the end of [b], and [c]
    // at the end of the text; text() follows each section with a blank line.
    ini.writeInteger("B", "X", 10);
    ini.writeString("b", "new", "\x83\x41");
    ini.writeInteger("c", "Top", -5);
    EXPECT_EQ(ini.text(),
              "[b]\r\nX=10\r\ny=2\r\nnew=\x83\x41\r\n\r\n[a]\r\nz=3\r\n\r\n[c]\r\nTop=-5\r\n\r\n");
    // Only the lines go; the header stays.
    ini.eraseLines("b");
    EXPECT_TRUE(ini.sectionExists("b"));
    EXPECT_EQ(ini.text(), "[b]\r\n\r\n[a]\r\nz=3\r\n\r\n[c]\r\nTop=-5\r\n\r\n");
}

TEST(IniFile, SectionAndKeyCaseIsComparedOnCharacters) {
    // ア and ヂ differ in the case of their trail bytes only; they are different keys.
    IniFile ini;
    // Case folds by character, not by byte: 0x41 and 0x61 as trail bytes under lead 0x83 stay
    // distinct, while full-width Ａ and ａ fold.
    ini.writeString("s", "\x83\x41", "a");
    ini.writeString("s", "\x83\x61", "b");
    ini.writeString("s", "\x82\x60", "c"); // full-width Ａ
    ini.writeString("s", "\x82\x81", "d"); // full-width ａ: the same key, written as now spelt
    EXPECT_EQ(ini.lines("s"), (Lines{{"\x83\x41", "a"}, {"\x83\x61", "b"}, {"\x82\x81", "d"}}));
}

TEST(IniFile, ReadsNumbersOrZero) {
    // Hex is accepted after "$" or "0x" in either case, and $FFFFFFFF wraps to -1. Anything that
    // is not a whole number in range gives 0: trailing text, a leading space, 99999999999, a
    // decimal point, or a sign next to "$".
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"500", 500},
        {"-12", -12},
        {"+7", 7},
        {"$1F4", 500},
        {"0x1F4", 500},
        {"0X1f4", 500},
        {"$FFFFFFFF", -1},
        {"abc", 0},
        {"", 0},
        {"0x", 0},
        {"$", 0},
        {"12abc", 0},
        {" 12", 0},
        {"99999999999", 0},
        {"1.5", 0},
        {"-$5", 0},
        {"$-5", 0},
        {"0", 0},
        {"2147483647", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseIniInteger(c.text), c.value) << c.text;
    EXPECT_DOUBLE_EQ(parseIniFloat("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(parseIniFloat("-2e3"), -2000);
    // A comma is not a decimal separator.
    EXPECT_DOUBLE_EQ(parseIniFloat("1,5"), 0);
    EXPECT_DOUBLE_EQ(parseIniFloat("x"), 0);
    IniFile ini;
    ini.writeFloat("s", "f", 0.25);
    EXPECT_DOUBLE_EQ(ini.readFloat("s", "f"), 0.25);
}

TEST(IniStore, ReadsOnceAndWritesOnceAtTheLastEnd) {
    TempDir dir;
    const auto file = dir / "data" / "option.dat";
    IniStore store(file);
    // ini() outside a read or write session throws.
    EXPECT_THROW(store.ini(), std::logic_error);

    store.beginWrite();
    store.ini().writeInteger("chkLC", "Checked", 1);
    store.beginWrite(); // nested: shares the text, writes nothing yet
    store.ini().writeInteger("chkUC", "Checked", 0);
    store.endWrite();
    // The nested endWrite wrote nothing.
    EXPECT_FALSE(std::filesystem::exists(file));
    store.endWrite();
    // The outermost endWrite writes both changes at once, creating the "data" directory.
    EXPECT_EQ(readBytes(file), "[chkLC]\r\nChecked=1\r\n\r\n[chkUC]\r\nChecked=0\r\n\r\n");
    EXPECT_FALSE(store.isOpen());

    // A read drops its changes.
    store.beginRead();
    // This change is discarded at endRead, and an unbalanced endRead throws.
    store.ini().writeInteger("chkLC", "Checked", 0);
    EXPECT_EQ(store.ini().readInteger("chkUC", "Checked", 9), 0);
    store.endRead();
    EXPECT_EQ(readBytes(file), "[chkLC]\r\nChecked=1\r\n\r\n[chkUC]\r\nChecked=0\r\n\r\n");
    EXPECT_THROW(store.endRead(), std::logic_error);
}

TEST(IniStore, MissingFileReadsAsEmptyAndBrokenTextStillLoads) {
    TempDir dir;
    IniStore missing(dir / "none.ini");
    missing.beginRead();
    EXPECT_TRUE(missing.ini().sections().empty());
    missing.endRead();

    // The length is explicit because of the embedded NUL: 22 bytes. "\xFF\x00[", "]=" and "[s"
    // come before any valid section and are dropped. "[]" opens a section named "", "=v" gives an
    // empty key, and the final "\x83" has no line end yet still loads.
    writeBytes(dir / "broken.ini", std::string("\xFF\x00[\r\n]=\r\n[s\r\n[]\r\n=v\r\n\x83", 22));
    IniStore broken(dir / "broken.ini");
    broken.beginRead();
    EXPECT_EQ(broken.ini().sections(), std::vector<std::string>{""});
    EXPECT_EQ(broken.ini().lines(""), (Lines{{"", "v"}, {"\x83", ""}}));
    broken.endRead();
}

// The options and the window settings sit beside the data file and say how it is kept: they
// are the owner's alone, also when an older version left them readable by all.
TEST(IniStore, WritesFilesReadableByTheOwnerOnly) {
    TempDir dir;
    // With umask 022 a plain create would give 0644, so 0600 shows the store sets the mode itself.
    const mode_t old = ::umask(022);
    for (const char* name : {"option.dat", "setting.ini"}) {
        const auto file = dir / "data" / name;
        IniStore store(file);
        store.beginWrite();
        store.ini().writeInteger("s", "k", 1);
        store.endWrite();
        EXPECT_EQ(modeOf(file), 0600u) << name;

        // Widened as an older file might be; a rewrite with no changes narrows it again.
        std::filesystem::permissions(file, std::filesystem::perms(0644));
        store.beginWrite();
        store.endWrite();
        EXPECT_EQ(modeOf(file), 0600u) << name << " rewritten";
    }
    ::umask(old);
}
