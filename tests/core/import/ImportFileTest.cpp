#include "core/import/ImportFile.h"

#include "TimeZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace imports;

namespace {

// ---- dates of times ----

struct DateCase {
    const char* time;
    const char* date;
};

// Times are moments; an entry's date is the day where the program runs, as a missing date
// becomes today's local date. 2024-03-05 00:00 in Japan is 2024-03-04T15:00:00Z (1709564400).
TEST(ImportDates, UnixTimesGiveTheLocalDate) {
    const ScopedTimeZone japan("JST-9");
    const DateCase seconds[] = {
        {"1709564399", "2024/03/04"},
        {"1709564400", "2024/03/05"},
        {"0", "1970/01/01"},
        {"253402268399", "9999/12/31"}, // 9999-12-31T23:59:59 in Japan
        {"253402268400", ""},           // the year 10000 there
        {"-1", ""},
        {"", ""},
        {"12x", ""},
    };
    for (const DateCase& c : seconds)
        EXPECT_EQ(dateOfUnixTime(c.time, false), c.date) << c.time;
    EXPECT_EQ(dateOfUnixTime("1709564399999", true), "2024/03/04");
    EXPECT_EQ(dateOfUnixTime("1709564400000", true), "2024/03/05");

    const ScopedTimeZone newYork("EST5");
    EXPECT_EQ(dateOfUnixTime("1709564400", false), "2024/03/04");
    EXPECT_EQ(dateOfUnixTime("0", false), "1969/12/31");
}

TEST(ImportDates, IsoTimesWithAZoneGiveTheLocalDate) {
    const ScopedTimeZone japan("JST-9");
    const DateCase cases[] = {
        {"2024-03-04T14:59:59Z", "2024/03/04"},
        {"2024-03-04T15:00:00Z", "2024/03/05"},
        {"2024-03-04T15:00:00.000Z", "2024/03/05"},
        {"2024-03-04T14:59:59.999Z", "2024/03/04"},
        {"2024-03-04T15:00Z", "2024/03/05"},
        {"2024-03-04 15:00:00z", "2024/03/05"},
        {" 2024-03-04T15:00:00Z ", "2024/03/05"},
        {"2024-03-05T00:30:00+09:00", "2024/03/05"},
        {"2024-03-04T23:59:59+09:00", "2024/03/04"},
        {"2024-03-04T10:00:00-05:00", "2024/03/05"}, // 15:00 UTC
        {"2024-03-04T09:59:59-0500", "2024/03/04"},
        {"2024-03-04T10:00:00-05", "2024/03/05"},
        {"2023-12-31T15:00:00Z", "2024/01/01"},
        {"2024-02-28T15:00:00Z", "2024/02/29"},
        // Without a zone the time is already local: its own date.
        {"2024-03-04T23:59:59", "2024/03/04"},
        {"2024-03-04T23:59:59.5", "2024/03/04"},
        {"2024-03-04", "2024/03/04"},
        {"2024-03-04Tgarbage", "2024/03/04"},
        // The date part decides what is a date at all.
        {"2024-02-30T15:00:00Z", ""},
        {"9999-12-31T14:59:59Z", "9999/12/31"},
        {"9999-12-31T15:00:00Z", ""},
        {"2024/03/04", ""},
        {"", ""},
        // There is no year 0: a date of it is no date, however the time reads.
        {"0000-12-31", ""},
        {"0000-12-31T00:00:)0Z", ""},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(dateOfIso(c.time), c.date) << c.time;

    const ScopedTimeZone newYork("EST5");
    EXPECT_EQ(dateOfIso("2024-03-05T03:00:00Z"), "2024/03/04");
    EXPECT_EQ(dateOfIso("2024-03-05T03:00:00"), "2024/03/05");
    EXPECT_EQ(dateOfIso("0001-01-01T00:00:00Z"), "");
}

// ---- encrypted files ----

// Bytes that look random, NUL bytes among them, as the rest of an encrypted file.
std::string noise(std::size_t size) {
    std::string out;
    std::uint32_t state = 12345;
    for (std::size_t k = 0; k < size; ++k) {
        state = state * 1664525u + 1013904223u;
        out += static_cast<char>(state >> 24);
    }
    return out;
}

struct Encrypted {
    const char* name;
    std::string bytes;
    std::vector<const char*> says; // pieces of the message
};

TEST(ImportFile, EncryptedFilesAreNamedWithTheWayToAnExport) {
    using namespace std::string_literals;
    const std::vector<const char*> kdbx = {"KeePass のデータベース（.kdbx）", "暗号化",
                                           "「XML ファイルへ」", "「KeePass XML (2.x)」"};
    const std::vector<const char*> kdb = {"KeePass 1 のデータベース（.kdb）", "暗号化",
                                          "インポート", "XML"};
    const std::vector<const char*> pgp = {"OpenPGP", "暗号化", "復号"};
    const std::string keyId = "\x12\x34\x56\x78\x9A\xBC\xDE\xF0";
    const Encrypted cases[] = {
        {"KDBX 4", "\x03\xD9\xA2\x9A\x67\xFB\x4B\xB5\x00\x00\x04\x00"s + noise(500), kdbx},
        {"KDBX 3.1", "\x03\xD9\xA2\x9A\x67\xFB\x4B\xB5\x01\x00\x03\x00"s + noise(500), kdbx},
        {"KDBX before 2.x was released", "\x03\xD9\xA2\x9A\x66\xFB\x4B\xB5"s + noise(500), kdbx},
        {"KeePass 1", "\x03\xD9\xA2\x9A\x65\xFB\x4B\xB5\x03\x00\x00\x00"s + noise(500), kdb},
        {"armoured",
         "-----BEGIN PGP MESSAGE-----\n\nhQEMAxI0VniavN7wAQf/Zm9v\n=abcd\n"
         "-----END PGP MESSAGE-----\n",
         pgp},
        {"armoured after a byte order mark and blank lines",
         "\xEF\xBB\xBF\r\n  \t\r\n-----BEGIN PGP MESSAGE-----\r\nVersion: GnuPG v2\r\n\r\nhQ==\r\n",
         pgp},
        // gpg -e for an RSA key: old packet format, public-key session key (tag 1), version 3,
        // the key id, RSA (1), then its number.
        {"binary, for an RSA key",
         "\x85\x01\x0C\x03"s + keyId + "\x01\x07\xFF" + noise(256) + "\xD2\x4F\x01" + noise(80),
         pgp},
        // ... for a Curve25519 key (ECDH, 18): a one-byte length.
        {"binary, for an ECDH key", "\x84\x5E\x03"s + keyId + "\x12" + noise(84) + noise(100), pgp},
        // gpg -c: passphrase session key (tag 3), version 4, AES-256, iterated and salted S2K.
        {"binary, for a passphrase",
         "\x8C\x0D\x04\x09\x03\x08"s + noise(8) + "\xFF" + "\xD2\x3F\x01" + noise(60), pgp},
        {"binary, new packet format", "\xC3\x0D\x04\x09\x03\x08"s + noise(9) + noise(60), pgp},
    };
    for (const Encrypted& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readImportFile(c.bytes);
            ADD_FAILURE() << "not refused";
        } catch (const ImportError& e) {
            for (const char* piece : c.says)
                EXPECT_NE(std::string(e.what()).find(piece), std::string::npos) << e.what();
        }
        // Whatever format is chosen for it.
        EXPECT_THROW(readImportFile(c.bytes, Format::Chrome), ImportError);
    }
}

TEST(ImportFile, LookalikesAreNotTakenForEncryptedFiles) {
    using namespace std::string_literals;
    const std::string cases[] = {
        // CSV in CP932 whose first character's first byte could start an OpenPGP packet:
        // 月 (8C 8E), ｃ (82 83), ф (84 86).
        "\x8C\x8E\x8A\x7A,url,username,password\r\nx,https://a.example,u,p\r\n"s,
        "\x82\x83,url,username,password\r\n"s,
        "\x84\x86,url,username,password\r\n"s,
        // UTF-8 text starting with é (C3 A9).
        "\xC3\xA9t\xC3\xA9,url,username,password\r\n"s,
        // Only the first half of KeePass's signature, and a PGP block that is not a message.
        "\x03\xD9\xA2\x9A,url\r\n"s,
        "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\nname,url\n"s,
    };
    for (const std::string& bytes : cases) {
        try {
            readImportFile(bytes);
        } catch (const ImportError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.find("暗号化"), std::string::npos) << message;
        }
    }
}

} // namespace
