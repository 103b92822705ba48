/*
 * Tests TOTP code generation against the RFC 6238 vectors and against the oathtool program, and
 * tests the countdown to the next code, Base32 reading and writing, and otpauth URI parsing and
 * writing. The helpers build the RFC seed for each hash and capture a shell command's output. The
 * checks go through the free functions code, secondsLeft, encodeBase32, decodeBase32, parse and
 * uriOf. Bad input is expected to throw Invalid.
 */
#include "core/otp/Totp.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>

using namespace totp;

namespace {

// The seeds of RFC 6238's test vectors: "1234567890" repeated to the hash's length.
std::string seed(std::size_t length) {
    std::string key;
    while (key.size() < length)
        key += "1234567890";
    // The loop overshoots by up to nine characters, and substr trims the extra. For example,
    // length 64 builds 70 characters and keeps the first 64, so the string ends in "1234".
    return key.substr(0, length);
}

Secret secretOf(Algorithm algorithm, int digits = 6, int period = 30) {
    // The key lengths 20, 32 and 64 bytes are the SHA-1, SHA-256 and SHA-512 digest sizes, which
    // are the seed lengths the RFC appendix uses. For example, seed(32) is "1234567890" three
    // times plus "12".
    const std::size_t length = algorithm == Algorithm::Sha1     ? 20
                               : algorithm == Algorithm::Sha256 ? 32
                                                                : 64;
    return {seed(length), algorithm, digits, period};
}

// What a command writes to its standard output, without the final line break.
std::string outputOf(const std::string& command) {
    // pclose is the deleter, so the pipe is closed on every way out. If popen fails, pipe is null,
    // the read loop never runs and the result is empty, which then fails the comparison.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    // Strips the trailing line ending oathtool prints, so its output compares equal to code's bare
    // digits.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace

// RFC 6238, appendix B: eight digits, 30 seconds, each hash with its own seed.
TEST(Totp, TheRfc6238VectorsOfEachHash) {
    const struct {
        std::int64_t time;
        const char *sha1, *sha256, *sha512;
    } vectors[] = {
        {59, "94287082", "46119246", "90693936"},
        {1111111109, "07081804", "68084774", "25091201"},
        {1111111111, "14050471", "67062674", "99943326"},
        {1234567890, "89005924", "91819424", "93441116"},
        {2000000000, "69279037", "90698825", "38618901"},
        {20000000000, "65353130", "77737706", "47863826"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.time);
        EXPECT_EQ(code(secretOf(Algorithm::Sha1, 8), v.time), v.sha1);
        EXPECT_EQ(code(secretOf(Algorithm::Sha256, 8), v.time), v.sha256);
        EXPECT_EQ(code(secretOf(Algorithm::Sha512, 8), v.time), v.sha512);
    }
    // Six digits are the last six of the eight, leading zeros kept.
    EXPECT_EQ(code(secretOf(Algorithm::Sha1), 1111111109), "081804");
}

// The cases pin down a countdown of period minus (now modulo period) that never reaches zero. At 0
// and 30 a full 30 seconds remain. At -1 with a 60-second period, 1 second remains, so negative
// times count toward the next multiple of the period.
TEST(Totp, SecondsLeftCountDownToTheNextCode) {
    const Secret thirty = secretOf(Algorithm::Sha1);
    const Secret minute = secretOf(Algorithm::Sha1, 6, 60);
    const struct {
        const Secret& secret;
        std::int64_t now;
        int left;
    } cases[] = {{thirty, 0, 30},  {thirty, 1, 29}, {thirty, 29, 1},
                 {thirty, 30, 30}, {minute, 59, 1}, {minute, -1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(secondsLeft(c.secret, c.now), c.left) << c.now;
    // The code changes exactly at the 30-second boundary and holds for the whole window from 30 to
    // 59.
    EXPECT_NE(code(thirty, 29), code(thirty, 30));
    EXPECT_EQ(code(thirty, 30), code(thirty, 59));
}

// Secrets as authenticators show them: groups, lower case, padding; and what is no secret.
TEST(Totp, Base32SecretsReadAsAuthenticatorsWriteThem) {
    const std::string key = "12345678901234567890";
    const std::string written = encodeBase32(key);
    EXPECT_EQ(written, "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
    for (const char* text :
         {"GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ", "gezd gnbv gy3t qojq gezd gnbv gy3t qojq",
          "GEZD-GNBV-GY3T-QOJQ-GEZD-GNBV-GY3T-QOJQ"})
        EXPECT_EQ(decodeBase32(text), key) << text;
    // Trailing '=' padding is optional: both forms decode to the same three bytes.
    EXPECT_EQ(decodeBase32("MFRGG==="), "abc");
    EXPECT_EQ(decodeBase32("MFRGG"), "abc");
    // Each of these must throw: empty or blank text, a digit outside the alphabet, punctuation,
    // non-ASCII text, and lengths of 1, 3 or 6 symbols, which no whole number of bytes encodes to.
    for (const char* junk :
         {"", "   ", "GEZD1", "GEZDGNBVGY3TQOJQ!", "A", "ABC", "ABCDEF", "パスワード"})
        EXPECT_THROW(decodeBase32(junk), Invalid) << junk;
}

// parse accepts a bare Base32 secret with surrounding whitespace, or an otpauth URI. The scheme,
// type, parameter names and algorithm value may be in any letter case. The secret may be
// percent-encoded with spaces, and absent parameters default to SHA-1, six digits and 30 seconds.
TEST(Totp, OtpauthUrisAndBareSecrets) {
    const std::string base32 = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
    const std::string key = "12345678901234567890";
    const struct {
        std::string text;
        Secret secret;
    } read[] = {
        {base32, {key, Algorithm::Sha1, 6, 30}},
        {"  " + base32 + "\n", {key, Algorithm::Sha1, 6, 30}},
        {"otpauth://totp/Bank:alice?secret=" + base32 + "&issuer=Bank",
         {key, Algorithm::Sha1, 6, 30}},
        {"OTPAUTH://TOTP/x?SECRET=" + base32 + "&Algorithm=sha256&digits=8&period=60",
         {key, Algorithm::Sha256, 8, 60}},
        {"otpauth://totp/"
         "%E9%8A%80%E8%A1%8C?algorithm=SHA512&secret=gezd%20gnbv%20gy3t%20qojq%20gezd"
         "gnbvgy3tqojq&period=1",
         {key, Algorithm::Sha512, 6, 1}},
    };
    for (const auto& r : read) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(parse(r.text), r.secret);
    }

    // Each text here must be refused: HOTP, no secret, an unknown hash, seven or ten digits, a
    // period of 0 or above 3600, a period with a unit, a secret that is not Base32, no type,
    // another type, or another scheme.
    const std::string refused[] = {
        "otpauth://hotp/Bank?secret=" + base32 + "&counter=1",
        "otpauth://totp/Bank?issuer=Bank",
        "otpauth://totp/Bank?secret=" + base32 + "&algorithm=MD5",
        "otpauth://totp/Bank?secret=" + base32 + "&digits=7",
        "otpauth://totp/Bank?secret=" + base32 + "&digits=10",
        "otpauth://totp/Bank?secret=" + base32 + "&period=0",
        "otpauth://totp/Bank?secret=" + base32 + "&period=3601",
        "otpauth://totp/Bank?secret=" + base32 + "&period=30s",
        "otpauth://totp/Bank?secret=not+base32!",
        "otpauth://totp",
        "otpauth://other/x?secret=" + base32,
        "https://example.com/?secret=" + base32,
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        try {
            parse(text);
            ADD_FAILURE() << "read";
        } catch (const Invalid& e) {
            // A refusal must also carry a message, not only the exception type.
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }

    // What uriOf writes reads back the same, the label percent-encoded.
    const Secret secret{key, Algorithm::Sha256, 8, 60};
    // The label is percent-encoded, including the colon, space and ampersand, and the parameters
    // are written in the order secret, algorithm, digits, period.
    const std::string uri = uriOf(secret, "銀行: a&b");
    EXPECT_EQ(uri, "otpauth://totp/%E9%8A%80%E8%A1%8C%3A%20a%26b?secret=" + base32 +
                       "&algorithm=SHA256&digits=8&period=60");
    EXPECT_EQ(parse(uri), secret);
}

// A real peer: OATH Toolkit's oathtool computes the same codes for random secrets, hashes,
// lengths, periods and times.
TEST(Totp, OathtoolComputesTheSameCodes) {
    const std::optional<std::filesystem::path> oathtool = findInPath("oathtool");
    // A missing oathtool fails the test rather than skipping it.
    ASSERT_TRUE(oathtool) << "oathtool is missing: install the Debian package oathtool "
                             "(./test installs it)";
    // The fixed seed makes the twelve random cases the same on every run, so a failure can be
    // reproduced.
    std::mt19937_64 random(20261213);
    const Algorithm algorithms[] = {Algorithm::Sha1, Algorithm::Sha256, Algorithm::Sha512};
    const char* const modes[] = {"SHA1", "SHA256", "SHA512"};
    for (int i = 0; i < 12; ++i) {
        Secret secret;
        // Random keys are 10 to 64 bytes long, which covers keys shorter and longer than each
        // digest.
        secret.key.resize(10 + random() % 55);
        for (char& c : secret.key)
            c = static_cast<char>(random());
        const int which = static_cast<int>(random() % 3);
        secret.algorithm = algorithms[which];
        secret.digits = random() % 2 ? 8 : 6;
        // Periods run from 1 to 120 seconds, and times stay below 4,000,000,000.
        secret.period = static_cast<int>(1 + random() % 120);
        const auto now = static_cast<std::int64_t>(random() % 4000000000);
        // The command uses --totp with the hash name, -b for a Base32 key, -d for digits, -s for
        // the period, and -N @seconds for the time. The raw key bytes reach oathtool only through
        // encodeBase32, so the encoder is exercised too.
        const std::string command = oathtool->string() + " --totp=" + modes[which] + " -b -d " +
                                    std::to_string(secret.digits) + " -s " +
                                    std::to_string(secret.period) + " -N @" + std::to_string(now) +
                                    " " + encodeBase32(secret.key);
        EXPECT_EQ(code(secret, now), outputOf(command)) << command;
    }
}
