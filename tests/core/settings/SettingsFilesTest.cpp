/*
 * Tests reading and writing option.dat and setting.ini as CR LF INI text. The factory options must
 * write exact known bytes and read back, every option must round-trip, and hand-written files are
 * read with numbers in several notations, values brought into range and key case ignored. A
 * rewrite must keep foreign sections and the existing order. Read or write failures throw
 * FileError and leave the file as it was. Each test works in a fresh temporary directory from the
 * fixture.
 */
#include "core/files/Files.h"
#include "core/settings/Options.h"
#include "core/settings/WindowSettings.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

// option.dat with every option at its factory value, as the program has always written it.
const std::string kFactoryOptions = "[chkViewPW]\r\nChecked=1\r\n\r\n"
                                    "[updViewPW]\r\nPosition=500\r\n\r\n"
                                    "[chkCopyPW]\r\nChecked=0\r\n\r\n"
                                    "[chkCopySound]\r\nChecked=0\r\n\r\n"
                                    "[chkAutoPW]\r\nChecked=0\r\n\r\n"
                                    "[chkLC]\r\nChecked=1\r\n\r\n"
                                    "[chkUC]\r\nChecked=1\r\n\r\n"
                                    "[chkNumber]\r\nChecked=1\r\n\r\n"
                                    "[chkMark]\r\nChecked=0\r\n\r\n"
                                    "[updPWDigit]\r\nPosition=8\r\n\r\n"
                                    "[txtUseMark]\r\nText=!#$%\\@\r\n\r\n"
                                    "[chkList1]\r\nChecked=1\r\n\r\n"
                                    "[chkList2]\r\nChecked=1\r\n\r\n"
                                    "[chkList3]\r\nChecked=1\r\n\r\n"
                                    "[chkList4]\r\nChecked=1\r\n\r\n"
                                    "[chkList5]\r\nChecked=1\r\n\r\n"
                                    "[chkList6]\r\nChecked=1\r\n\r\n"
                                    "[chkList7]\r\nChecked=1\r\n\r\n"
                                    "[chkClipboardFree]\r\nChecked=1\r\n\r\n"
                                    "[chkViewPWEdit]\r\nChecked=1\r\n\r\n"
                                    "[chkEncrypt]\r\nChecked=0\r\n\r\n"
                                    "[updClipboardClear]\r\nPosition=0\r\n\r\n"
                                    "[updIdleLock]\r\nPosition=0\r\n\r\n";

class SettingsFilesTest : public testing::Test {
protected:
    TempDir dir;
    // Members are initialised in declaration order, so dir must stay declared before file, whose
    // path is built from it. The file itself exists only once a test writes it.
    std::filesystem::path file = dir / "option.dat";
};

} // namespace

TEST_F(SettingsFilesTest, FactoryOptionsWriteTheKnownBytesAndReadBack) {
    writeOptionsFile(file, Options{});
    EXPECT_EQ(readBytes(file), kFactoryOptions);
    EXPECT_EQ(readOptionsFile(file), Options{});
    // A missing file is not an error: it reads as factory options.
    EXPECT_EQ(readOptionsFile(dir / "missing.dat"), Options{});
}

TEST_F(SettingsFilesTest, EveryOptionSurvivesARoundTrip) {
    Options o;
    o.viewPassword = false;
    o.viewPasswordMsec = 32767;
    o.showPasswordWhenEditing = false;
    o.encrypt = true;
    o.clipboardClearSeconds = 3600;
    o.idleLockMinutes = 1440;
    o.copyPasswordOnShow = o.copySound = true;
    o.clearClipboardAtEnd = false;
    o.autoPassword = true;
    o.lowerCase = o.upperCase = o.digits = false;
    o.marks = true;
    o.passwordLength = 100;
    o.markText = "\x81\x96+"; // ＊+ in CP932, kept as bytes
    o.listLogin = o.listWeb = o.listGenre = o.listUpdated = false;
    writeOptionsFile(file, o);
    EXPECT_EQ(readOptionsFile(file), o);
    // The mark text is written back as the same bytes, with no conversion of its encoding.
    EXPECT_NE(readBytes(file).find("[txtUseMark]\r\nText=\x81\x96+\r\n"), std::string::npos);
}

// Files written by hand or by older runs: numbers as the INI file reads them, values brought
// into range, keys the file lacks keep their values, and a rewrite keeps the file's order
// and what else it holds.
TEST_F(SettingsFilesTest, StoredFilesReadAsTheyAlwaysDidAndKeepTheirShape) {
    const struct {
        const char* text;
        int viewMsec, length, idleMinutes;
    } cases[] = {
        {"[updViewPW]\r\nPosition=$3E8\r\n", 1000, 8, 0},
        {"[updViewPW]\r\nPosition=0x10\r\n[updPWDigit]\r\nPosition=-3\r\n", 16, 0, 0},
        {"[updViewPW]\r\nPosition=99999999999999999999\r\n", 1, 8, 0}, // junk reads 0
        {"[UPDIDLELOCK]\r\nposition=100000\r\n", 500, 8, 1440},        // letter case ignored
        {"[updViewPW]\r\nPosition=\r\n[updPWDigit]\r\n", 1, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeBytes(file, c.text);
        const Options o = readOptionsFile(file);
        EXPECT_EQ(o.viewPasswordMsec, c.viewMsec);
        EXPECT_EQ(o.passwordLength, c.length);
        EXPECT_EQ(o.idleLockMinutes, c.idleMinutes);
        EXPECT_TRUE(o.lowerCase); // not in the file
    }

    const std::string stored = "[Other]\r\nkey=kept\r\n\r\n"
                               "[chkLC]\r\nChecked=2\r\n\r\n";
    writeBytes(file, stored);
    Options o = readOptionsFile(file);
    EXPECT_TRUE(o.lowerCase); // any number but 0 is set
    writeOptionsFile(file, o);
    const std::string written = readBytes(file);
    // The foreign section stays first and chkLC stays where it was, with its value normalised from
    // 2 to 1.
    EXPECT_TRUE(written.starts_with("[Other]\r\nkey=kept\r\n\r\n[chkLC]\r\nChecked=1\r\n\r\n"));
    // The foreign section "[Other]\r\nkey=kept\r\n\r\n" is 21 bytes long. chkLC has the same
    // length in both files, so every other option is appended at its factory length.
    EXPECT_EQ(written.size(), kFactoryOptions.size() + 21);
}

// withFactoryValues resets display, copying and list options but keeps encrypt, the clipboard
// clearing time, the idle lock and the password length.
TEST_F(SettingsFilesTest, ResetToFactoryKeepsWhatProtectsAndTheLength) {
    Options o;
    o.viewPassword = false;
    o.viewPasswordMsec = 2000;
    o.marks = true;
    o.markText = "+";
    o.listMail = false;
    o.clearClipboardAtEnd = false;
    o.encrypt = true;
    o.clipboardClearSeconds = 30;
    o.idleLockMinutes = 5;
    o.passwordLength = 20;
    Options expected;
    expected.encrypt = true;
    expected.clipboardClearSeconds = 30;
    expected.idleLockMinutes = 5;
    expected.passwordLength = 20;
    EXPECT_EQ(o.withFactoryValues(), expected);
}

TEST_F(SettingsFilesTest, UnreadableOrUnwritableFilesAreErrorsAndChangeNothing) {
    // A directory in place of the file makes both reading and writing fail, and the write must not
    // remove it.
    std::filesystem::create_directories(file);
    EXPECT_THROW(readOptionsFile(file), FileError);
    EXPECT_THROW(writeOptionsFile(file, Options{}), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(file));

    const auto stored = dir / "stored.dat";
    writeBytes(stored, "[chkLC]\r\nChecked=0\r\n");
    {
        // While `full` is in scope, the write is expected to fail. The check after the block shows
        // a failed write leaves the old bytes in place rather than a truncated file.
        FileSizeLimit full(10);
        EXPECT_THROW(writeOptionsFile(stored, Options{}), FileError);
    }
    EXPECT_EQ(readBytes(stored), "[chkLC]\r\nChecked=0\r\n");
}

TEST_F(SettingsFilesTest, WindowSettingsKeepTheirPlaceOnlyOnceWritten) {
    const auto settings = dir / "setting.ini";
    EXPECT_EQ(readWindowSettingsFile(settings), WindowSettings{});
    // Top is absent here, so read.top stays false, and a negative Left is kept as it is.
    writeBytes(settings, "[Main]\r\nLeft=-20\r\n");
    WindowSettings read = readWindowSettingsFile(settings);
    EXPECT_FALSE(read.top);
    EXPECT_EQ(read.left, -20);

    // Rewriting an existing file keeps its order: [Main] with Left before Top, as the file had
    // them, then the new [mnuWindows] section.
    writeWindowSettingsFile(settings, {true, 40, 30});
    EXPECT_EQ(readBytes(settings),
              "[Main]\r\nLeft=30\r\nTop=40\r\n\r\n[mnuWindows]\r\nChecked=1\r\n\r\n");
    std::filesystem::remove(settings);
    // A fresh file is written in its own order: [mnuWindows] first, then Top before Left.
    writeWindowSettingsFile(settings, {false, 40, 30});
    EXPECT_EQ(readBytes(settings),
              "[mnuWindows]\r\nChecked=0\r\n\r\n[Main]\r\nTop=40\r\nLeft=30\r\n\r\n");
    EXPECT_EQ(readWindowSettingsFile(settings), (WindowSettings{false, 40, 30}));
}
