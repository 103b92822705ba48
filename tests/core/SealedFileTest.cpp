/*
 * Checks sealing a data text under a password: seal makes a file that isSealed recognizes, open
 * gives the text back only for the exact password, a changed sealed part or a cut file throws
 * Damaged, and checkHeader refuses impossible header values. kCheap keeps derivation fast enough
 * for every case.
 */
#include "core/SealedFile.h"

#include "core/EntryData.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {
const sealed::KdfCost kCheap = sealed::cheapestCost();
} // namespace

TEST(SealedFile, OpensWhatItSealedWithTheRightPasswordOnly) {
    const std::string megabyte(1 << 20, '\x83');
    // Empty input, CR LF lines, a NUL and high bytes, and a megabyte: open must return the exact
    // bytes whatever they are.
    const std::string texts[] = {
        ""s,
        "user,,user@example.com,Work\r\nmaster\r\nBank,alice,pw,,,,,\r\n"s,
        "\0\r\n\x81\x5C binary\xFF"s,
        megabyte,
    };
    for (const std::string& text : texts) {
        const std::string file = sealed::seal(text, "master", kCheap);
        EXPECT_TRUE(sealed::isSealed(file));
        EXPECT_EQ(file.find("alice"), std::string::npos);
        std::string plain;
        ASSERT_TRUE(sealed::open(file, "master", plain)) << text.size();
        EXPECT_EQ(plain, text);
        EXPECT_FALSE(sealed::open(file, "Master", plain));
        EXPECT_FALSE(sealed::open(file, "", plain));
    }
    EXPECT_THROW(sealed::seal("text", "", kCheap), std::invalid_argument);
}

TEST(SealedFile, EverySealDrawsAFreshSaltAndNonce) {
    const std::string a = sealed::seal("same text", "pw", kCheap);
    const std::string b = sealed::seal("same text", "pw", kCheap);
    // Both the header and the sealed part must differ for the same text and password.
    EXPECT_NE(a.substr(0, sealed::kHeaderSize), b.substr(0, sealed::kHeaderSize));
    EXPECT_NE(a.substr(sealed::kHeaderSize), b.substr(sealed::kHeaderSize));
}

// No change of a single byte, anywhere, opens: a change in the header reads as a wrong
// password or a damaged header, a change in the sealed text as a damaged file.
TEST(SealedFile, EverySingleByteChangeIsRefused) {
    const std::string file = sealed::seal("hdr\r\npw\r\nBank,alice,secret,,,,,\r\n", "pw", kCheap);
    for (std::size_t i = 0; i < file.size(); ++i) {
        std::string changed = file;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        std::string plain;
        // open may return false or throw Damaged; a false for a byte at or past kHeaderSize fails
        // the test.
        try {
            EXPECT_FALSE(sealed::open(changed, "pw", plain)) << "byte " << i;
            EXPECT_LT(i, sealed::kHeaderSize) << "a changed sealed text must be damaged";
        } catch (const sealed::Damaged&) {
        }
    }
}

TEST(SealedFile, CutShortIsDamaged) {
    const std::string file = sealed::seal("hdr\r\npw\r\nline\r\n", "pw", kCheap);
    // Every length from just the magic to one byte short is Damaged, never a wrong password.
    for (std::size_t size = sealed::kMagic.size(); size < file.size(); ++size) {
        std::string plain;
        EXPECT_THROW(sealed::open(file.substr(0, size), "pw", plain), sealed::Damaged) << size;
    }
}

TEST(SealedFile, ForgedLimitsAreRefusedBeforeAnyDerivation) {
    std::string file = sealed::seal("text", "pw", kCheap);
    file[sealed::kMagic.size() + 9 + 4] = '\x7F'; // memlimit of about 0.5 TB
    // checkHeader on its own must refuse the forged value, before open would derive any key.
    EXPECT_THROW(sealed::checkHeader(file), sealed::Damaged);
    file = sealed::seal("text", "pw", kCheap);
    file[sealed::kMagic.size()] = 2; // a later format
    EXPECT_THROW(sealed::checkHeader(file), sealed::Damaged);
}

TEST(SealedFile, AScrambledFileIsNotSealed) {
    MainData data;
    data.DataHeader = "user,,,";
    data.MasterPassword = "pw";
    data.EntryList = {"Bank,alice,pw,,,,,"};
    EXPECT_FALSE(sealed::isSealed(MyXorPass(buildDataText(data), DataFileKey)));
    EXPECT_FALSE(sealed::isSealed(""));
}
