#include "core/sealing/SealedFile.h"

#include "core/entries/EntryData.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdint>
#include <string>
#include <string_view>

using namespace std::string_literals;

namespace {
const sealed::KdfCost kCheap = sealed::cheapestCost();

void putU64(std::string& file, std::size_t at, std::uint64_t v) {
    for (std::size_t i = 0; i < 8; ++i)
        file[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// A file as the first format sealed it, built here with libsodium alone: one Argon2id key both
// for the check (keyed BLAKE2b of the header before it) and for the sealed text.
std::string sealFirstFormat(std::string_view plain, std::string_view password,
                            std::uint8_t version = 1) {
    std::string out(sealed::kHeaderSize, '\0');
    out.replace(0, 8, sealed::kMagic);
    out[sealed::kVersionOffset] = static_cast<char>(version);
    putU64(out, sealed::kOpslimitOffset, kCheap.opslimit);
    putU64(out, sealed::kMemlimitOffset, kCheap.memlimit);
    randombytes_buf(out.data() + sealed::kSaltOffset, 16 + sealed::kNonceSize);
    unsigned char key[32];
    EXPECT_EQ(crypto_pwhash(key, sizeof key, password.data(), password.size(),
                            bytes(out) + sealed::kSaltOffset, kCheap.opslimit, kCheap.memlimit,
                            crypto_pwhash_ALG_ARGON2ID13),
              0);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()) + sealed::kCheckOffset, 32,
                       bytes(out), sealed::kCheckOffset, key, sizeof key);
    out.resize(sealed::kHeaderSize + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(out.data()) + sealed::kHeaderSize, nullptr, bytes(plain),
        plain.size(), bytes(out), sealed::kHeaderSize, nullptr, bytes(out) + sealed::kNonceOffset,
        key);
    return out;
}
} // namespace

TEST(SealedFile, OpensWhatItSealedWithTheRightPasswordOnly) {
    const std::string megabyte(1 << 20, '\x83');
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
        std::string plain, extension;
        ASSERT_TRUE(sealed::open(file, "master", plain, extension)) << text.size();
        EXPECT_EQ(plain, text);
        EXPECT_FALSE(sealed::open(file, "Master", plain, extension));
        EXPECT_FALSE(sealed::open(file, "", plain, extension));
    }
    EXPECT_THROW(sealed::seal("text", "", kCheap), std::invalid_argument);
}

TEST(SealedFile, EverySealDrawsAFreshSaltAndNonce) {
    const std::string a = sealed::seal("same text", "pw", kCheap);
    const std::string b = sealed::seal("same text", "pw", kCheap);
    EXPECT_NE(a.substr(sealed::kSaltOffset, 16), b.substr(sealed::kSaltOffset, 16));
    // The nonce on its own: a fresh salt gives a fresh key, which would hide a fixed nonce.
    EXPECT_NE(a.substr(sealed::kNonceOffset, sealed::kNonceSize),
              b.substr(sealed::kNonceOffset, sealed::kNonceSize));
    EXPECT_NE(a.substr(sealed::kHeaderSize), b.substr(sealed::kHeaderSize));
}

// No change of a single byte, anywhere, opens: a change in the header reads as a wrong
// password or a damaged header, a change in the sealed text as a damaged file.
TEST(SealedFile, EverySingleByteChangeIsRefused) {
    const std::string file = sealed::seal("hdr\r\npw\r\nBank,alice,secret,,,,,\r\n", "pw", kCheap);
    for (std::size_t i = 0; i < file.size(); ++i) {
        std::string changed = file;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        std::string plain, extension;
        try {
            EXPECT_FALSE(sealed::open(changed, "pw", plain, extension)) << "byte " << i;
            EXPECT_LT(i, sealed::kHeaderSize) << "a changed sealed text must be damaged";
        } catch (const sealed::Damaged&) {
        }
    }
}

TEST(SealedFile, CutShortIsDamaged) {
    const std::string file = sealed::seal("hdr\r\npw\r\nline\r\n", "pw", kCheap);
    for (std::size_t size = sealed::kMagic.size(); size < file.size(); ++size) {
        std::string plain, extension;
        EXPECT_THROW(sealed::open(file.substr(0, size), "pw", plain, extension), sealed::Damaged)
            << size;
    }
}

// A file may ask for up to twice the default cost, no more: a forged header must not make every
// login attempt take seconds and a gigabyte. Refused by the header check, before any derivation
// (a derivation at these costs would show as a slow test).
TEST(SealedFile, ForgedLimitsAreRefusedBeforeAnyDerivation) {
    const sealed::KdfCost most{sealed::defaultCost().opslimit * 2,
                               sealed::defaultCost().memlimit * 2};
    struct Case {
        std::uint64_t opslimit;
        std::uint64_t memlimit;
        bool accepted;
    } cases[] = {
        {kCheap.opslimit, kCheap.memlimit, true},
        {most.opslimit, most.memlimit, true},
        {most.opslimit + 1, kCheap.memlimit, false},
        {kCheap.opslimit, most.memlimit + 1024, false},
        {12, 1ull << 30, false},
        {kCheap.opslimit, 1ull << 39, false}, // about 0.5 TB
        {kCheap.opslimit - 1, kCheap.memlimit, false},
        {kCheap.opslimit, kCheap.memlimit - 1, false},
        {~0ull, ~0ull, false},
    };
    const std::string sealedCheaply = sealed::seal("text", "pw", kCheap);
    for (const Case& c : cases) {
        std::string file = sealedCheaply;
        putU64(file, sealed::kOpslimitOffset, c.opslimit);
        putU64(file, sealed::kMemlimitOffset, c.memlimit);
        if (c.accepted) {
            EXPECT_NO_THROW(sealed::checkHeader(file)) << c.opslimit << " " << c.memlimit;
        } else {
            EXPECT_THROW(sealed::checkHeader(file), sealed::Damaged)
                << c.opslimit << " " << c.memlimit;
            std::string plain, extension;
            EXPECT_THROW(sealed::open(file, "pw", plain, extension), sealed::Damaged);
        }
    }
    std::string file = sealedCheaply;
    file[sealed::kVersionOffset] = 4; // a later format
    EXPECT_THROW(sealed::checkHeader(file), sealed::Damaged);
    file[sealed::kVersionOffset] = 0;
    EXPECT_THROW(sealed::checkHeader(file), sealed::Damaged);
}

// The check value and the sealed text each have their own key, derived from the Argon2id key;
// that is format 2, which every seal writes. A file of the first format, where one key served
// both, still opens, and its next save is format 2.
TEST(SealedFile, FirstFormatStillOpensAndIsSavedInTheSecond) {
    const std::string text = "user,,,\r\nmaster\r\nBank,alice,pw,,,,,\r\n";
    const std::string first = sealFirstFormat(text, "master");
    std::string plain, extension;
    EXPECT_FALSE(sealed::open(first, "Master", plain, extension));
    ASSERT_TRUE(sealed::open(first, "master", plain, extension));
    EXPECT_EQ(plain, text);

    const std::string saved = sealed::seal(plain, "master", kCheap);
    EXPECT_EQ(saved[sealed::kVersionOffset], 2);
    std::string again, extension2;
    ASSERT_TRUE(sealed::open(saved, "master", again, extension2));
    EXPECT_EQ(again, text);

    // The first scheme under the second version number is refused: format 2 does not use the
    // Argon2id key as it is.
    EXPECT_FALSE(sealed::open(sealFirstFormat(text, "master", 2), "master", plain, extension));
    // Nor does a first-format file open with the second scheme's keys: the version picks.
    std::string relabelled = saved;
    relabelled[sealed::kVersionOffset] = 1;
    EXPECT_FALSE(sealed::open(relabelled, "master", plain, extension));
}

// The extension rides in the sealed text after the data file's text (format 3); without one the
// seal stays format 2, which the versions before read.
TEST(SealedFile, TheExtensionComesBackBesideTheTextInFormatThree) {
    const std::string text = "user,,,\r\nmaster\r\nBank,alice,pw,,,,,\r\n";
    struct Case {
        std::string extension;
        int version;
    } cases[] = {
        {"", 2}, {"x"s, 3}, {"\0\0\0\0\x01\x02\0\0\0ab"s, 3}, {std::string(1 << 20, '\xE3'), 3}};
    for (const Case& c : cases) {
        const std::string file = sealed::seal(text, "master", kCheap, c.extension);
        EXPECT_EQ(file[sealed::kVersionOffset], c.version);
        std::string plain, extension = "left over";
        ASSERT_TRUE(sealed::open(file, "master", plain, extension));
        EXPECT_EQ(plain, text);
        EXPECT_EQ(extension, c.extension);
        EXPECT_FALSE(sealed::open(file, "Master", plain, extension));
    }
    // An empty text with an extension: the length tells them apart.
    const std::string file = sealed::seal("", "pw", kCheap, "ext");
    std::string plain = "left over", extension;
    ASSERT_TRUE(sealed::open(file, "pw", plain, extension));
    EXPECT_EQ(plain, "");
    EXPECT_EQ(extension, "ext");
    // Relabelled as format 2 it would read the length as text: the check covers the version,
    // so it opens with no password.
    std::string relabelled = file;
    relabelled[sealed::kVersionOffset] = 2;
    EXPECT_FALSE(sealed::open(relabelled, "pw", plain, extension));
}

TEST(SealedFile, AScrambledFileIsNotSealed) {
    MainData data;
    data.DataHeader = "user,,,";
    data.MasterPassword = "pw";
    data.EntryList = {"Bank,alice,pw,,,,,"};
    EXPECT_FALSE(sealed::isSealed(MyXorPass(buildDataText(data), DataFileKey)));
    EXPECT_FALSE(sealed::isSealed(""));
}
