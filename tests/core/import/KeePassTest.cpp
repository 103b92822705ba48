/*
 * Tests that read KeePass XML exports with readKeePassXml, write them with writeKeePassXml, and
 * write KeePassXC-style CSV with writeKeePassXcCsv. Reading returns an ImportedFile of entries and
 * remarks, or throws ImportError with a message and a line number. Reading tests compare whole
 * entries built with imported and withExtras, or single fields. Writing tests mostly read their
 * output back, with readKeePassXml or readImportCsv, to check that the fields survive. Expected
 * dates depend on the local time zone, so tests that check dates first set one with
 * ScopedTimeZone, and the field-reference tests share the file builders withEntries and entryXml.
 */
#include "core/import/KeePass.h"

#include "TimeZone.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <map>
#include <set>

using namespace std::string_literals;
using namespace imports;

namespace {

// The expected notCarried list of an entry from which nothing was dropped, so comparisons can be
// written as EXPECT_EQ(x.notCarried, none()).
std::vector<std::string> none() {
    return {};
}

// Builds an expected ImportedEntry field by field in the order the tests list them; note and otp
// stay default, and withExtras sets them.
ImportedEntry imported(std::string title, std::string login, std::string password, std::string web,
                       std::string mail, std::string genre, std::string genreLast,
                       std::string registered, std::string updated,
                       std::vector<std::string> notCarried) {
    ImportedEntry e;
    e.title = std::move(title);
    e.login = std::move(login);
    e.password = std::move(password);
    e.web = std::move(web);
    e.mail = std::move(mail);
    e.genre = std::move(genre);
    e.genreLast = std::move(genreLast);
    e.registered = std::move(registered);
    e.updated = std::move(updated);
    e.notCarried = std::move(notCarried);
    return e;
}

// Takes the entry by value and returns the changed copy, so it can wrap a call to imported inline
// in an initializer list.
ImportedEntry withExtras(ImportedEntry e, std::string note, std::string otp) {
    e.note = std::move(note);
    e.otp = std::move(otp);
    return e;
}

// A KeePassXC-like export: the recycle bin with a group in it, history, custom fields, one-time
// password keys of both programs, an attachment, tags, both forms of a time, a CR written as a
// reference (kept) and CR LF written as they are (read as LF, as XML says), and Meta after Root
// for the recycle bin (the reader must not depend on the order).
const std::string Fixture =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<KeePassFile>\r\n"
    " <Root>\r\n"
    "  <Group>\r\n"
    "   <UUID>AAAAAAAAAAAAAAAAAAAAAQ==</UUID>\r\n"
    "   <Name>データベース</Name>\r\n"
    "   <Entry>\r\n"
    "    <UUID>AAAAAAAAAAAAAAAAAAAAAg==</UUID>\r\n"
    "    <Tags>金融;大事</Tags>\r\n"
    "    <Times>\r\n"
    "     <CreationTime>2023-01-02T03:04:05Z</CreationTime>\r\n"
    "     <LastModificationTime>2024-03-05T23:59:59Z</LastModificationTime>\r\n"
    "    </Times>\r\n"
    "    <String><Key>Title</Key><Value>銀行 &lt;本店&gt;</Value></String>\r\n"
    "    <String><Key>UserName</Key><Value>taro</Value></String>\r\n"
    "    <String><Key>Password</Key>"
    "<Value ProtectInMemory=\"True\">p&#13;w&amp;&quot;'</Value></String>\r\n"
    "    <String><Key>URL</Key><Value>https://bank.example.jp</Value></String>\r\n"
    "    <String><Key>Notes</Key><Value>口座番号は別紙\r\n"
    "メールアドレス: taro@example.jp\r\n"
    "</Value></String>\r\n"
    "    <History>\r\n"
    "     <Entry>\r\n"
    "      <UUID>AAAAAAAAAAAAAAAAAAAAAg==</UUID>\r\n"
    "      <Times><CreationTime>2000-01-01T00:00:00Z</CreationTime></Times>\r\n"
    "      <String><Key>Title</Key><Value>銀行（古い）</Value></String>\r\n"
    "      <String><Key>Password</Key><Value>old</Value></String>\r\n"
    "      <String><Key>会員番号</Key><Value>1</Value></String>\r\n"
    "     </Entry>\r\n"
    "    </History>\r\n"
    "   </Entry>\r\n"
    "   <Group>\r\n"
    "    <UUID>AAAAAAAAAAAAAAAAAAAAAw==</UUID>\r\n"
    "    <Name>インターネット</Name>\r\n"
    "    <Group>\r\n"
    "     <UUID>AAAAAAAAAAAAAAAAAAAABA==</UUID>\r\n"
    "     <Name>買い物</Name>\r\n"
    "     <Entry>\r\n"
    "      <UUID>AAAAAAAAAAAAAAAAAAAABQ==</UUID>\r\n"
    "      <Tags/>\r\n"
    "      <Times>\r\n"
    "       <CreationTime>cMZE2w4AAAA=</CreationTime>\r\n"
    "       <LastModificationTime>/8NC2w4AAAA=</LastModificationTime>\r\n"
    "      </Times>\r\n"
    "      <String><Key>Title</Key><Value></Value></String>\r\n"
    "      <String><Key>UserName</Key><Value>  sato  </Value></String>\r\n"
    "      <String><Key>Password</Key><Value ProtectInMemory=\"True\">a,b\tc</Value></String>\r\n"
    "      "
    "<String><Key>URL</Key><Value>https://user@shop.example.jp:8443/login</Value></String>\r\n"
    "      <String><Key>Notes</Key><Value/></String>\r\n"
    "      <String><Key>会員番号</Key><Value>12345</Value></String>\r\n"
    "      <String><Key>otp</Key><Value ProtectInMemory=\"True\">"
    "otpauth://totp/s?secret=JBSWY3DP</Value></String>\r\n"
    "      <Binary><Key>レシート.pdf</Key><Value Ref=\"0\"/></Binary>\r\n"
    "     </Entry>\r\n"
    "     <Entry>\r\n"
    "      <UUID>AAAAAAAAAAAAAAAAAAAABg==</UUID>\r\n"
    "      <String><Key>Title</Key><Value>地図</Value></String>\r\n"
    "      <String><Key>TimeOtp-Secret-Base32</Key><Value>JBSWY3DP</Value></String>\r\n"
    "      <String><Key>空の項目</Key><Value>  </Value></String>\r\n"
    "     </Entry>\r\n"
    "    </Group>\r\n"
    "   </Group>\r\n"
    "   <Group>\r\n"
    "    <UUID>cmVjeWNsZWJpbmdyb3VwIQ==</UUID>\r\n"
    "    <Name>ごみ箱</Name>\r\n"
    "    <Entry>\r\n"
    "     <String><Key>Title</Key><Value>消した項目</Value></String>\r\n"
    "    </Entry>\r\n"
    "    <Group>\r\n"
    "     <UUID>AAAAAAAAAAAAAAAAAAAABw==</UUID>\r\n"
    "     <Name>消したグループ</Name>\r\n"
    "     <Entry>\r\n"
    "      <String><Key>Title</Key><Value>消したグループの項目</Value></String>\r\n"
    "     </Entry>\r\n"
    "    </Group>\r\n"
    "   </Group>\r\n"
    "   <Group>\r\n"
    "    <UUID>AAAAAAAAAAAAAAAAAAAACA==</UUID>\r\n"
    "    <Name>仕事</Name>\r\n"
    "    <Entry>\r\n"
    "     <String><Key>Title</Key><Value>社内</Value></String>\r\n"
    "     <String><Key>TOTP Seed</Key><Value>JBSWY3DP</Value></String>\r\n"
    "     <String><Key>KP2A_URL_1</Key><Value>https://b.example.jp</Value></String>\r\n"
    "    </Entry>\r\n"
    "   </Group>\r\n"
    "  </Group>\r\n"
    "  <DeletedObjects/>\r\n"
    " </Root>\r\n"
    " <Meta>\r\n"
    "  <Generator>手書き</Generator>\r\n"
    "  <RecycleBinEnabled>True</RecycleBinEnabled>\r\n"
    "  <RecycleBinUUID>cmVjeWNsZWJpbmdyb3VwIQ==</RecycleBinUUID>\r\n"
    " </Meta>\r\n"
    "</KeePassFile>\r\n";

TEST(KeePassXmlRead, MapsTheFixture) {
    // Every date in this test's expected entries is the UTC date of the time in the fixture.
    const ScopedTimeZone utc("UTC0");
    // The URI the reader builds from a bare base32 seed with default settings: SHA1, 6 digits, a
    // 30-second period, and an empty label.
    const char* const hello = "otpauth://totp/?secret=JBSWY3DP&algorithm=SHA1&digits=6&period=30";
    // Four entries are expected, in document order. The recycle bin's two entries and the history
    // version are absent, and the root group's own name never appears in a genre.
    const std::vector<ImportedEntry> expected = {
        // the note without the mail note's line, its line breaks as XML reads them
        withExtras(imported("銀行 <本店>", "taro", "p\rw&\"'", "https://bank.example.jp",
                            "taro@example.jp", "", "", "2023/01/02", "2024/03/05",
                            {"notes", "tags"}),
                   "口座番号は別紙\n", ""),
        // no title: the host stands in; times as KDBX 4 writes them (base64 seconds)
        withExtras(imported("shop.example.jp", "  sato  ", "a,b\tc",
                            "https://user@shop.example.jp:8443/login", "", "インターネット/買い物",
                            "買い物", "2023/01/02", "2022/12/31",
                            {"TOTP", "custom fields", "attachments"}),
                   "", "otpauth://totp/s?secret=JBSWY3DP"),
        // KeePass 2's and KeePassXC's older one-time password fields, as URIs
        withExtras(
            imported("地図", "", "", "", "", "インターネット/買い物", "買い物", "", "", {"TOTP"}),
            "", hello),
        withExtras(
            imported("社内", "", "", "", "", "仕事", "仕事", "", "", {"TOTP", "custom fields"}), "",
            hello),
    };
    // Meta follows Root in the fixture, so the recycle bin UUID is only known after the groups are
    // read. The result must still leave the bin out.
    const ImportedFile file = readKeePassXml(Fixture);
    EXPECT_EQ(file.format, Format::KeePassXml);
    EXPECT_EQ(file.entries, expected);
    // What is left out is counted: the two entries in the recycle bin (one in a group of it)
    // and the old version in the bank entry's history.
    const std::vector<std::string> remarks = {"ごみ箱の 2 件は読み込みません。",
                                              "履歴にある古い版 1 件は読み込みません。"};
    // Remarks are plain Japanese sentences. They say that the 2 entries in the recycle bin are not
    // imported, and that 1 old version in history is not imported. They must match exactly and in
    // this order.
    EXPECT_EQ(file.remarks, remarks);
}

// The fields the programs have kept one-time passwords in, each read as the URI of its codes;
// codes the program does not compute (Steam's, HOTP, 7 digits) come with no URI, and a seed
// that is not base32 as it is, for the import to say why it cannot be used.
TEST(KeePassXmlRead, OneTimePasswordFieldsBecomeUris) {
    // Builds the URI the reader makes from a JBSWY3DP seed with the given algorithm name, digit
    // count and period. For example, uri("SHA256", 8, 60) gives
    // "...algorithm=SHA256&digits=8&period=60".
    const auto uri = [](const char* algorithm, int digits, int period) {
        return "otpauth://totp/?secret=JBSWY3DP&algorithm="s + algorithm +
               "&digits=" + std::to_string(digits) + "&period=" + std::to_string(period);
    };
    // One entry's extra string fields, as key and value pairs, with the otp the reader should
    // give. An empty otp means the codes cannot be computed and no URI is made.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> fields;
        std::string otp;
    };
    // The cases cover several things. A URI is kept as it is, and a bare secret is trimmed of
    // spaces. The key=... form maps size, step and otpHashMode onto the URI, and a seed with
    // spaces and lower case is normalized. Settings of "60;8" mean period 60 with 8 digits, while
    // "30;S" and "30;7" are refused. A non-base32 seed is passed through unchanged, and each
    // KeePass 2 secret encoding is read. An unknown algorithm, bad hex or any HOTP field gives no
    // URI.
    const Case cases[] = {
        {"KeePassXC's URI",
         {{"otp", "otpauth://totp/x:y?secret=ABC&issuer=x"}},
         "otpauth://totp/x:y?secret=ABC&issuer=x"},
        {"a bare secret", {{"otp", " JBSWY3DP "}}, "JBSWY3DP"},
        {"KeeOtp's form",
         {{"otp", "key=JBSWY3DP&size=8&step=60&otpHashMode=Sha256"}},
         uri("SHA256", 8, 60)},
        {"KeeOtp's form, defaults", {{"otp", "key=JBSWY3DP"}}, uri("SHA1", 6, 30)},
        {"KeeOtp's HOTP", {{"otp", "key=JBSWY3DP&type=hotp&counter=3"}}, ""},
        {"seed and settings",
         {{"TOTP Seed", "jbsw y3dp"}, {"TOTP Settings", "60;8"}},
         uri("SHA1", 8, 60)},
        {"seed without settings", {{"TOTP Seed", "JBSWY3DP"}}, uri("SHA1", 6, 30)},
        {"Steam's codes", {{"TOTP Seed", "JBSWY3DP"}, {"TOTP Settings", "30;S"}}, ""},
        {"seven digits", {{"TOTP Seed", "JBSWY3DP"}, {"TOTP Settings", "30;7"}}, ""},
        {"a seed that is not base32", {{"TOTP Seed", "not base32!"}}, "not base32!"},
        {"KeePass 2, base32",
         {{"TimeOtp-Secret-Base32", "JBSWY3DP"},
          {"TimeOtp-Length", "8"},
          {"TimeOtp-Period", "45"},
          {"TimeOtp-Algorithm", "HMAC-SHA-512"}},
         uri("SHA512", 8, 45)},
        {"KeePass 2, text", {{"TimeOtp-Secret", "Hello"}}, uri("SHA1", 6, 30)},
        {"KeePass 2, hex", {{"TimeOtp-Secret-Hex", "48656c6C6F"}}, uri("SHA1", 6, 30)},
        {"KeePass 2, base64", {{"TimeOtp-Secret-Base64", "SGVsbG8="}}, uri("SHA1", 6, 30)},
        {"KeePass 2, bad hex", {{"TimeOtp-Secret-Hex", "4865zz"}}, ""},
        {"KeePass 2, an algorithm it does not know",
         {{"TimeOtp-Secret-Base32", "JBSWY3DP"}, {"TimeOtp-Algorithm", "HMAC-MD5"}},
         ""},
        {"KeePass 2, HOTP", {{"HmacOtp-Secret-Base32", "JBSWY3DP"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A minimal file, one root group holding one entry titled t, followed by the case's
        // fields.
        std::string xml = "<KeePassFile><Root><Group><Name>r</Name><Entry><String><Key>Title</Key>"
                          "<Value>t</Value></String>";
        for (const auto& [key, value] : c.fields) {
            xml += "<String><Key>"s + key + "</Key><Value>";
            // Only '&' needs escaping in these values. The key=... forms contain it, and a raw '&'
            // would make the XML malformed.
            for (const char* v = value; *v; ++v)
                xml += *v == '&' ? "&amp;"s : std::string(1, *v);
            xml += "</Value></String>";
        }
        xml += "</Entry></Group></Root></KeePassFile>";
        const std::vector<ImportedEntry> entries = readKeePassXml(xml).entries;
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].otp, c.otp);
        // "TOTP" is reported as not carried for every case, whether or not a URI came out, and it
        // is the only item. Other fields such as TOTP Settings do not count as custom fields.
        EXPECT_EQ(entries[0].notCarried, std::vector<std::string>{"TOTP"});
    }
}

TEST(KeePassXmlRead, RecycleBinOnlyWhenEnabled) {
    std::string disabled = Fixture;
    // The 23 replaced bytes are exactly "<RecycleBinEnabled>True": 19 for the tag and 4 for True.
    // This turns the bin off without shifting any other part of the fixture.
    disabled.replace(disabled.find("<RecycleBinEnabled>True"), 23, "<RecycleBinEnabled>False");
    std::set<std::string> titles;
    const ImportedFile file = readKeePassXml(disabled);
    for (const ImportedEntry& e : file.entries)
        titles.insert(e.title);
    // With the bin disabled, its group is an ordinary group, so both its entry and its subgroup's
    // entry are imported.
    EXPECT_TRUE(titles.count("消した項目"));
    EXPECT_TRUE(titles.count("消したグループの項目"));
    EXPECT_FALSE(titles.count("銀行（古い）")); // history stays out whatever
    // Only the history remark remains; no recycle-bin remark is made when the bin is not in use.
    EXPECT_EQ(file.remarks, std::vector<std::string>{"履歴にある古い版 1 件は読み込みません。"});

    // KeePass's "no recycle bin": the zero UUID. A group with that UUID is not one.
    const std::string zero = "<KeePassFile><Meta><RecycleBinUUID>AAAAAAAAAAAAAAAAAAAAAA=="
                             "</RecycleBinUUID></Meta><Root><Group><UUID>AAAAAAAAAAAAAAAAAAAAAA=="
                             "</UUID><Name>r</Name><Entry><String><Key>Title</Key><Value>x</Value>"
                             "</String></Entry></Group></Root></KeePassFile>";
    const ImportedFile noBin = readKeePassXml(zero);
    EXPECT_EQ(noBin.entries.size(), 1u);
    EXPECT_TRUE(noBin.remarks.empty());
}

// One entry in the root group with this text as its CreationTime.
std::string withCreationTime(const std::string& time) {
    // The time is inserted without escaping, so the cases must not contain XML metacharacters.
    return "<KeePassFile><Root><Group><Name>r</Name><Entry><Times><CreationTime>" + time +
           "</CreationTime></Times><String><Key>Title</Key><Value>t</Value></String></Entry>"
           "</Group></Root></KeePassFile>";
}

using TimeCases = std::vector<std::pair<const char*, const char*>>;

// Reads each time through a one-entry file and checks the registered date. An empty expected date
// means the time was rejected, and the entry is still imported.
void expectDates(const TimeCases& cases) {
    for (const auto& [time, date] : cases) {
        const std::vector<ImportedEntry> entries = readKeePassXml(withCreationTime(time)).entries;
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].registered, date) << time;
    }
}

TEST(KeePassXmlRead, TimeForms) {
    // Both forms are moments in UTC; the date is the local one.
    const ScopedTimeZone utc("UTC0");
    // The expected results under UTC show the rules. An ISO time may have surrounding spaces.
    // Eight bytes of base64 count seconds, so eight zero bytes give 0001/01/01. Results past
    // 9999/12/31 are rejected, as are negative values, seven bytes, impossible calendar dates such
    // as February 30, arbitrary text and the empty string.
    expectDates({
        {"2024-03-05T12:34:56Z", "2024/03/05"},
        {" 2024-02-29T00:00:00Z ", "2024/02/29"},
        {"cMZE2w4AAAA=", "2023/01/02"}, // 2023-01-02T12:34:56Z
        {"/8NC2w4AAAA=", "2022/12/31"}, // 2022-12-31T23:59:59Z
        {"AAAAAAAAAAA=", "0001/01/01"},
        {"fziGd0kAAAA=", "9999/12/31"},
        {"gDiGd0kAAAA=", ""}, // 10000-01-01
        {"//////////8=", ""}, // -1
        {"MTIzNDU2Nw==", ""}, // seven bytes
        {"2023-02-30T00:00:00Z", ""},
        {"昨日", ""},
        {"", ""},
    });
    // "JST-9" is UTC+9 in POSIX TZ notation. 14:59:59Z is still March 4 there, and one second
    // later is March 5. The last base64 case reaches year 10000 locally and is rejected, even
    // though it is valid in UTC.
    const ScopedTimeZone japan("JST-9");
    expectDates({
        {"2024-03-04T14:59:59Z", "2024/03/04"},
        {"2024-03-04T15:00:00Z", "2024/03/05"},
        {"79h33Q4AAAA=", "2024/03/04"}, // 2024-03-04T14:59:59Z
        {"8Nh33Q4AAAA=", "2024/03/05"}, // 2024-03-04T15:00:00Z
        {"/8NC2w4AAAA=", "2023/01/01"},
        {"AAAAAAAAAAA=", "0001/01/01"},
        {"fziGd0kAAAA=", ""}, // the year 10000 in Japan
    });
    // "EST5" is UTC-5. The zero time falls in year 0 locally, which is outside the accepted range,
    // so no date is given.
    const ScopedTimeZone newYork("EST5");
    expectDates({
        {"cMZE2w4AAAA=", "2023/01/02"},
        {"/8NC2w4AAAA=", "2022/12/31"},
        {"AAAAAAAAAAA=", ""}, // the year 0 there
    });
}

TEST(KeePassXmlRead, TheDeclaredEncodingIsHonoured) {
    // UTF-16 LE with its byte order mark.
    const std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><KeePassFile><Root>"
                                u"<Group><Name>r</Name><Group><Name>趣味</Name><Entry><String>"
                                u"<Key>Title</Key><Value>ゲーム</Value></String></Entry></Group>"
                                u"</Group></Root></KeePassFile>";
    // FF FE is the UTF-16 little-endian byte order mark. The reader must use it and the
    // declaration rather than treat the bytes as UTF-8.
    std::string utf16 = "\xFF\xFE";
    for (char16_t u : text) {
        // Each 16-bit code unit is written low byte first, which is the little-endian order the
        // mark announces. All characters here are in the BMP, so each takes one unit.
        utf16 += static_cast<char>(u & 0xFF);
        utf16 += static_cast<char>(u >> 8);
    }
    const std::vector<ImportedEntry> fromUtf16 = readKeePassXml(utf16).entries;
    ASSERT_EQ(fromUtf16.size(), 1u);
    EXPECT_EQ(fromUtf16[0].title, "ゲーム");
    // The genre is the inner group 趣味 alone, because the root group r is not part of a genre.
    EXPECT_EQ(fromUtf16[0].genre, "趣味");

    // ISO-8859-1: the byte E9 is "é".
    const std::vector<ImportedEntry> latin1 =
        readKeePassXml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><KeePassFile><Root><Group>"
                       "<Name>r</Name><Entry><String><Key>Password</Key><Value>caf\xE9</Value>"
                       "</String></Entry></Group></Root></KeePassFile>")
            .entries;
    ASSERT_EQ(latin1.size(), 1u);
    // The password must come out as UTF-8 "café", so the reader converts declared encodings to
    // UTF-8.
    EXPECT_EQ(latin1[0].password, "café");
}

// A file the reader must throw on, with a piece of text the message must contain: a name for the
// trace, the raw bytes, and that piece.
struct Refusal {
    const char* name;
    std::string bytes;
    const char* says; // a piece of the message
};

TEST(KeePassXmlRead, RefusedFiles) {
    // Entities nested four levels deep, 10 × 10 × 10 × 8 expansions. It must be refused for having
    // a document type declaration, before any entity is expanded.
    const std::string laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE KeePassFile [\n"
        "<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
        "]>\n<KeePassFile><Root><Group><Entry><String><Key>Title</Key><Value>&d;&d;&d;</Value>"
        "</String></Entry></Group></Root></KeePassFile>";
    const Refusal cases[] = {
        {"document type declaration", "<!DOCTYPE KeePassFile>\n<KeePassFile/>", "文書型宣言"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE k SYSTEM \"file:///etc/passwd\"><KeePassFile/>",
         "文書型宣言"},
        {"billion laughs", laughs, "文書型宣言"},
        {"truncated", Fixture.substr(0, Fixture.size() / 2), "途中で終わって"},
        {"truncated inside a character", Fixture.substr(0, Fixture.find("データ") + 4),
         "途中で終わって"},
        {"only the declaration", "<?xml version=\"1.0\"?>\n", "要素がひとつもありません"},
        {"wrong root", "<?xml version=\"1.0\"?><Database><Root/></Database>", "KeePassFile"},
        {"JSON", "{\"items\": []}", "XML ファイルとして読めません"},
        {"binary junk", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "XML ファイルとして読めません"},
        {"not well-formed", "<KeePassFile>\n<Root>\n<Group></Root>\n</KeePassFile>", "3 行目"},
        {"encrypted values of a database's inner XML",
         "<KeePassFile><Root><Group><Entry>\n<String><Key>Password</Key><Value Protected=\"True\">"
         "q83vEg==</Value></String></Entry></Group></Root></KeePassFile>",
         "暗号化されたまま"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"EBCDIC-JP\"?><KeePassFile/>",
         "文字コード"},
        {"empty", "", "空"},
        {"only spaces", " \r\n\t", "空"},
    };
    for (const Refusal& c : cases) {
        try {
            // Getting past this call is itself a failure. Any exception other than ImportError
            // escapes and fails the test.
            readKeePassXml(c.bytes);
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const ImportError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

TEST(KeePassXmlRead, ErrorsCarryTheirLine) {
    try {
        readKeePassXml("<KeePassFile>\n<Root>\n<Group>\n</Root>\n</KeePassFile>");
        FAIL() << "no error";
    } catch (const ImportError& e) {
        EXPECT_EQ(e.line(), 4u) << e.what();
    }
}

// ---- field references ----

// The base64 form of a UUID that KeePass's XML holds, from the hexadecimal form that its
// field references use.
std::string base64Uuid(const std::string& hex) {
    // hex must hold at least 32 hexadecimal digits. Each pair is parsed as one byte, so "46C9..."
    // gives 0x46, 0xC9, and so on.
    unsigned char bytes[16];
    for (int k = 0; k < 16; ++k)
        bytes[k] = static_cast<unsigned char>(std::stoi(hex.substr(2 * k, 2), nullptr, 16));
    // The macro's length includes the terminating NUL. Sixteen bytes encode to 24 characters
    // ending in "==", which is the UUID length checked in TheFileKeePassExpects.
    char text[sodium_base64_ENCODED_LEN(16, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_ORIGINAL);
    return text;
}

// An entry with this UUID (hexadecimal, none when empty) and these strings.
std::string entryXml(const std::string& uuid,
                     const std::vector<std::pair<std::string, std::string>>& strings) {
    // Keys and values are inserted as they are. Callers write "&amp;" themselves where a literal
    // '&' is wanted.
    std::string xml = "<Entry>";
    if (!uuid.empty()) xml += "<UUID>" + base64Uuid(uuid) + "</UUID>";
    for (const auto& [key, value] : strings)
        xml += "<String><Key>" + key + "</Key><Value>" + value + "</Value></String>";
    return xml + "</Entry>\n";
}

// The UUID of the entry the reference tests point at, in the upper-case hex that a resolved
// {REF:I...} must reproduce.
const std::string Main = "46C9B1FFBD4ABC4BBB260C6190BAD20C";
// The UUID of the recycle bin's entry. References to it still resolve, although the entry itself
// is not imported.
const std::string Binned = "0123456789ABCDEF0123456789ABCDEF";

// The entries in the root group, then one in the recycle bin (Binned: password "捨てた").
std::string withEntries(const std::vector<std::string>& entries) {
    // The bin UUID is 16 bytes of 0xBB, from 32 'B' digits. The group named ごみ箱 at the end carries
    // the same UUID, so it is the recycle bin and its entry is left out of the results.
    std::string xml = "<KeePassFile><Meta><RecycleBinUUID>" + base64Uuid(std::string(32, 'B')) +
                      "</RecycleBinUUID></Meta><Root><Group><Name>r</Name>\n" +
                      entryXml(Main, {{"Title", "本体"},
                                      {"UserName", "taro"},
                                      {"Password", "secret&amp;1"},
                                      {"URL", "https://a.example.jp"},
                                      {"Notes", "メモ"}});
    for (const std::string& e : entries)
        xml += e;
    // The bin group is nested inside the root group after the given entries, so results are Main
    // first, then the entries in order.
    return xml + "<Group><UUID>" + base64Uuid(std::string(32, 'B')) + "</UUID><Name>ごみ箱</Name>" +
           entryXml(Binned, {{"Title", "捨てた"}, {"Password", "捨てた"}}) +
           "</Group></Group></Root></KeePassFile>";
}

// One reference case: the password an entry of its own holds, and what that password must resolve
// to.
struct Reference {
    const char* name;
    std::string value;    // the password of an entry of its own
    std::string resolved; // empty: it cannot be resolved
};

// Every byId reference ends with the closing brace, so appending the reference letter and byId
// gives a complete {REF:x@I:...} reference.
TEST(KeePassXmlRead, FieldReferencesAreResolvedWithinTheFile) {
    const std::string byId = "@I:" + Main + "}";
    const Reference cases[] = {
        {"the password, by UUID as KeePass writes it", "{REF:P" + byId, "secret&1"},
        {"every field that can be wanted",
         "{REF:T" + byId + "{REF:U" + byId + "{REF:A" + byId + "{REF:N" + byId + "{REF:I" + byId,
         "本体taro"
         "https://a.example.jp"
         "メモ" +
             Main},
        {"letters in any case", "{ref:p@i:46c9b1ffbd4abc4bbb260c6190bad20c}", "secret&1"},
        {"text around it", "前{REF:U" + byId + "後", "前taro後"},
        {"by title, user name, password, address and notes",
         "{REF:P@T:本体}{REF:U@U:taro}{REF:T@P:secret&amp;1}{REF:I@A:https://a.example.jp}"
         "{REF:T@N:メモ}",
         "secret&1taro本体" + Main + "本体"},
        {"the first of two with the title", "{REF:U@T:二つ目}", "最初"},
        {"an entry in the recycle bin", "{REF:P@I:" + Binned + "}", "捨てた"},
        {"a reference to a reference", "{REF:P@T:参照}", "secret&1"},
        {"no such UUID", "{REF:P@I:00000000000000000000000000000000}", ""},
        {"no such title", "{REF:P@T:ない}", ""},
        {"only partly resolved", "{REF:P" + byId + "{REF:P@T:ない}", ""},
        {"refers to itself", "{REF:P@T:自分}", ""},
        {"two that refer to each other", "{REF:P@T:甲}", ""},
        {"to one that cannot be resolved", "{REF:P@T:解けない}", ""},
        {"not closed", "{REF:P" + byId.substr(0, byId.size() - 1), ""},
        {"an unknown wanted field", "{REF:X" + byId, ""},
        {"a search in other fields", "{REF:P@O:taro}", ""},
        {"no search field", "{REF:P}", ""},
    };
    // The entries that the cases refer to by title. They come before the case entries, so the
    // "first of two" case finds 最初 before 次.
    std::vector<std::string> entries = {
        entryXml("", {{"Title", "参照"}, {"Password", "{REF:P" + byId}}),
        entryXml("", {{"Title", "二つ目"}, {"UserName", "最初"}}),
        entryXml("", {{"Title", "二つ目"}, {"UserName", "次"}}),
        entryXml("", {{"Title", "自分"}, {"Password", "{REF:P@T:自分}"}}),
        entryXml("", {{"Title", "甲"}, {"Password", "{REF:P@T:乙}"}}),
        entryXml("", {{"Title", "乙"}, {"Password", "{REF:P@T:甲}"}}),
        entryXml("", {{"Title", "解けない"}, {"Password", "a{REF:P@T:ない}"}}),
    };
    // One more than the helper entries, because withEntries puts Main first: 7 + 1 = 8 is the
    // index of the first case.
    const std::size_t first = entries.size() + 1;
    for (const Reference& c : cases)
        entries.push_back(entryXml("", {{"Title", c.name}, {"Password", c.value}}));
    const ImportedFile file = readKeePassXml(withEntries(entries));
    // 1 + 7 + 18 = 26 entries. The bin entry is not counted, since it is only a target for
    // references.
    ASSERT_EQ(file.entries.size(), first + std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const ImportedEntry& e = file.entries[first + k];
        SCOPED_TRACE(cases[k].name);
        EXPECT_EQ(e.title, cases[k].name);
        EXPECT_EQ(e.password, cases[k].resolved);
        const bool named = std::find(e.notCarried.begin(), e.notCarried.end(), "field reference") !=
                           e.notCarried.end();
        // "field reference" must be listed exactly when the password could not be resolved, and
        // never for a resolved one.
        EXPECT_EQ(named, cases[k].resolved.empty()) << ::testing::PrintToString(e.notCarried);
    }
}

TEST(KeePassXmlRead, FieldReferencesInTheOtherFields) {
    const std::string byId = "@I:" + Main + "}";
    // The references also resolve in the title, user name, URL and notes. The notes resolve before
    // the mail line is taken out of them.
    const ImportedFile file = readKeePassXml(withEntries({
        entryXml("",
                 {{"Title", "{REF:T" + byId + "の控え"},
                  {"UserName", "{REF:U" + byId},
                  {"URL", "{REF:A" + byId},
                  {"Notes", "{REF:N" + byId + "\nメールアドレス: {REF:U" + byId + "@example.jp"}}),
        // the title, unresolved, gives way to the host as for an entry without one
        entryXml("", {{"Title", "{REF:T@I:1}"}, {"URL", "https://b.example.jp/x"}}),
    }));
    // Main, then the two entries given here.
    ASSERT_EQ(file.entries.size(), 3u);
    const ImportedEntry& copy = file.entries[1];
    EXPECT_EQ(copy.title, "本体の控え");
    EXPECT_EQ(copy.login, "taro");
    EXPECT_EQ(copy.web, "https://a.example.jp");
    EXPECT_EQ(copy.mail, "taro@example.jp");
    // Only "notes" remains for the copy. Its resolved mail line becomes mail, and the remaining
    // "メモ" line is reported, as in the fixture's bank entry.
    EXPECT_EQ(copy.notCarried, std::vector<std::string>{"notes"});
    EXPECT_EQ(file.entries[2].title, "b.example.jp");
    // Its unresolved title is emptied like an unresolved password, so the URL's host is used. The
    // failure is still reported.
    EXPECT_EQ(file.entries[2].notCarried, std::vector<std::string>{"field reference"});
}

TEST(KeePassXmlRead, FieldReferencesThatMultiplyAreCutShort) {
    // Each of X0 ... X9 refers eight times to the next: X0 would be 8^9 copies of X9's value.
    const std::string xs[] = {"X0", "X1", "X2", "X3", "X4", "X5", "X6", "X7", "X8", "X9"};
    std::vector<std::string> entries;
    // X0 to X8 each get a password of eight references to the next title. Fully expanded, X0 would
    // be 8^9 = 134,217,728 copies of X9's 1000 bytes.
    for (int k = 0; k < 9; ++k) {
        std::string eight;
        for (int n = 0; n < 8; ++n)
            eight += "{REF:P@T:" + xs[k + 1] + "}";
        entries.push_back(entryXml("", {{"Title", xs[k]}, {"Password", eight}}));
    }
    entries.push_back(entryXml("", {{"Title", "X9"}, {"Password", std::string(1000, 'x')}}));
    const ImportedFile file = readKeePassXml(withEntries(entries));
    // Main plus X0 to X9.
    ASSERT_EQ(file.entries.size(), 11u);
    // The expansion is stopped and X0's password is emptied, as for any unresolved reference.
    // entries[1] is X0, because Main is entries[0].
    EXPECT_EQ(file.entries[1].password, "");
    EXPECT_EQ(file.entries[1].notCarried, std::vector<std::string>{"field reference"});
    // X9 has no references, so its 1000 bytes come back untouched.
    EXPECT_EQ(file.entries[10].password, std::string(1000, 'x'));
}

// `depth` groups, each in the one before, each with one entry; group k (from 1) opens on line
// k + 2 and is named "g<k>".
std::string nestedGroups(std::size_t depth) {
    std::string xml = "<KeePassFile>\n<Root>\n";
    for (std::size_t k = 1; k <= depth; ++k)
        xml += "<Group><Name>g" + std::to_string(k) +
               "</Name><Entry><String><Key>Title</Key><Value>t</Value></String></Entry>\n";
    // All closing tags share one line, after the last group's line.
    for (std::size_t k = 0; k < depth; ++k)
        xml += "</Group>";
    return xml + "\n</Root>\n</KeePassFile>\n";
}

TEST(KeePassXmlRead, GroupNestingIsBounded) {
    // 64 groups deep is read: the deepest entry's genre has the 63 names below the root group.
    const std::vector<ImportedEntry> entries = readKeePassXml(nestedGroups(64)).entries;
    // One entry per group.
    ASSERT_EQ(entries.size(), 64u);
    std::string deepest = "g2";
    for (int k = 3; k <= 64; ++k)
        deepest += "/g" + std::to_string(k);
    // The root group, g1, is never part of a genre, so 64 levels give 63 names, g2 to g64.
    EXPECT_EQ(entries.back().genre, deepest);
    EXPECT_EQ(entries.back().genreLast, "g64");

    // The 65th group is refused where it opens; every entry would copy the path above it.
    for (const std::size_t depth : {65u, 10000u}) {
        try {
            readKeePassXml(nestedGroups(depth));
            ADD_FAILURE() << "no error for " << depth;
        } catch (const ImportError& e) {
            EXPECT_EQ(e.line(), 67u) << e.what();
            // The message must contain the line number and the phrase saying that group nesting is
            // too deep at that line.
            EXPECT_NE(std::string(e.what()).find("67 行目でグループの入れ子が深く"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(KeePassXmlRead, LongGroupNamesAreNotCopiedIntoEveryEntryWithoutBound) {
    // The genre is the group's whole path, a copy per entry: a long name with many entries
    // under it would make far more text than the file holds.
    auto file = [](std::size_t entries) {
        // A 200000-byte group name directly under the root group, followed by `entries` empty
        // entries. Each empty entry is still imported with the full name as its genre.
        std::string xml = "<KeePassFile><Root><Group><Name>r</Name><Group><Name>" +
                          std::string(200000, 'n') + "</Name>";
        for (std::size_t k = 0; k < entries; ++k)
            xml += "<Entry/>";
        return xml + "</Group></Group></Root></KeePassFile>";
    };
    const std::vector<ImportedEntry> few = readKeePassXml(file(3)).entries;
    ASSERT_EQ(few.size(), 3u);
    // With 3 entries, the genre copies total 600000 bytes, and the file is read.
    EXPECT_EQ(few[2].genre.size(), 200000u);
    // With 100 entries, the copies would total 20,000,000 bytes from a file of about 200 KB. The
    // reader refuses, saying a group name is too long.
    try {
        readKeePassXml(file(100));
        ADD_FAILURE() << "no error";
    } catch (const ImportError& e) {
        EXPECT_NE(std::string(e.what()).find("グループ名が長すぎ"), std::string::npos) << e.what();
    }
}

// Random bytes, alone or after the start of a file, are refused with the reason and the line:
// one the junk is on, never the valid start before it.
TEST(KeePassXmlRead, BinaryJunkIsRefusedAtItsLine) {
    // A fixed seed makes the pseudo-random junk the same on every run, so a failure can be
    // reproduced.
    std::uint32_t state = 777;
    auto next = [&] {
        // A linear congruential step modulo 2^32. The top byte is returned because the low bits of
        // this generator vary little.
        state = state * 1664525u + 1013904223u;
        return static_cast<char>(state >> 24);
    };
    // Before the root element the bytes are not XML at all; after it, the file is broken or
    // ends half-way.
    const std::vector<const char*> notXml = {"XML ファイルとして読めません",
                                             "XML 宣言の文字コードでは読めません"};
    // Reasons accepted after a valid start: an error in the file, the file ends partway, or bytes
    // the declared encoding cannot read. Before the root element, only "not XML" or the encoding
    // problem is accepted.
    const std::vector<const char*> broken = {"に誤りがあります", "ファイルが途中で終わっています",
                                             "XML 宣言の文字コードでは読めません"};
    struct Prefix {
        std::string bytes;
        const std::vector<const char*>& reasons;
    };
    // Three starts for the junk: nothing at all, an element chain left open inside a Value, and
    // the first 900 bytes of the fixture, which has CR LF line ends.
    const Prefix prefixes[] = {{"", notXml},
                               {"<KeePassFile><Root><Group><Entry><String><Value>", broken},
                               {Fixture.substr(0, 900), broken}};
    for (const Prefix& prefix : prefixes) {
        // The line the junk starts on; expat ends a line at LF, CR LF or CR alone.
        std::size_t junkLine = 1;
        // Counts the line breaks in the prefix the way expat does. A CR LF pair counts once, and a
        // lone CR, including one at the very end, counts as a break.
        for (std::size_t k = 0; k < prefix.bytes.size(); ++k)
            if (prefix.bytes[k] == '\n' ||
                (prefix.bytes[k] == '\r' &&
                 (k + 1 == prefix.bytes.size() || prefix.bytes[k + 1] != '\n')))
                ++junkLine;
        // Fifty rounds of 2000 junk bytes per prefix. The generator state carries on, so every
        // round gets different bytes.
        for (int round = 0; round < 50; ++round) {
            std::string bytes = prefix.bytes;
            for (int k = 0; k < 2000; ++k)
                bytes += next();
            SCOPED_TRACE(testing::Message()
                         << "junk from line " << junkLine << ", round " << round);
            try {
                // Junk must never be accepted. Reaching the next line fails the round.
                const ImportedFile file = readKeePassXml(bytes);
                ADD_FAILURE() << "read as " << file.entries.size() << " entries";
            } catch (const ImportError& e) {
                const std::string what = e.what();
                // Counting every LF and every CR counts a CR LF pair twice. The result can only
                // overstate the lines, which makes it an upper bound.
                const std::size_t lines = 1 + std::count(bytes.begin(), bytes.end(), '\n') +
                                          std::count(bytes.begin(), bytes.end(), '\r'); // at most
                // The reported line must not fall inside the valid prefix, and it must not exceed
                // the file's line count.
                EXPECT_GE(e.line(), junkLine) << what;
                EXPECT_LE(e.line(), lines) << what;
                const std::string line = std::to_string(e.line()) + " 行目";
                // The line must appear in the text as "（N 行目" or "の N 行目", so the message shows
                // the same number as e.line().
                EXPECT_TRUE(what.find("（" + line) != std::string::npos ||
                            what.find("の " + line) != std::string::npos)
                    << what;
                EXPECT_TRUE(
                    std::any_of(prefix.reasons.begin(), prefix.reasons.end(),
                                [&](const char* r) { return what.find(r) != std::string::npos; }))
                    << what;
            }
        }
    }
}

// ---- writing ----

ExportEntry exported(std::string title, std::string login, std::string password, std::string web,
                     std::string mail, std::string genre, std::string registered,
                     std::string updated) {
    // Aggregate order of ExportEntry: title, login, password, web, mail, genre, registered,
    // updated. Note and otp stay default.
    return {std::move(title), std::move(login), std::move(password),   std::move(web),
            std::move(mail),  std::move(genre), std::move(registered), std::move(updated)};
}

ExportEntry withExtras(ExportEntry e, std::string note, std::string otp) {
    e.note = std::move(note);
    e.otp = std::move(otp);
    return e;
}

// The genres give the writer 11 groups. The root group is 1, 金融 is 1, and 仕事/社内/人事 adds 3, while
// 仕事/社内 and 仕事 reuse two of those. Then a//b/ adds 4 (a, an empty name, b, an empty name) and /先頭
// adds 2. Valid dates are 2023/01/02, 2024/02/29 and 9999/12/31 as created dates, and 2024/03/05
// and 0001/01/01 as updated dates. The other strings are not dates, including the unpadded
// 2024/2/29.
std::vector<ExportEntry> exportCases() {
    return {
        exported("銀行", "taro", "pa,ss\"1'", "https://bank.example.jp/login", "taro@example.jp",
                 "金融", "2023/01/02", "2024/03/05"),
        exported("<&> \"引用\" 'single'", "a&b", "<script>&amp;</script>",
                 "https://x.example/?a=1&b=2", "", "仕事/社内/人事", "2024/02/29", "2024/2/29"),
        exported("社内メール", "  spaced  ", "\tタブ\t", "", "suzuki@example.co.jp", "仕事/社内",
                 "昨日", ""),
        exported("改行", "l1\nl2", "cr\rlf\r\ncr", "https://cr.example", "", "仕事", "2023/13/01",
                 "0001/01/01"),
        exported("絵文字 😀", "ユーザー", "\x7F\u00A0\uFFFD", "", "", "", "9999/12/31", "x"),
        exported("空の段", "", "pw", "", "", "a//b/", "", ""),
        exported("ｶﾀｶﾅ", "", "", "https://kana.example", "k@example.jp", "/先頭", "", ""),
    };
}

// What reading gives back for an entry written: the fields, and the dates only when they are
// dates.
void expectSameFields(const ImportedEntry& got, const ExportEntry& want) {
    SCOPED_TRACE(want.title);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.login, want.login);
    EXPECT_EQ(got.password, want.password);
    EXPECT_EQ(got.web, want.web);
    EXPECT_EQ(got.mail, want.mail);
    EXPECT_EQ(got.genre, want.genre);
    // A date that dayOf does not accept is not written, so it reads back empty rather than as the
    // original text.
    EXPECT_EQ(got.registered, dayOf(want.registered) ? want.registered : "");
    EXPECT_EQ(got.updated, dayOf(want.updated) ? want.updated : "");
    // A written entry has no notes, tags, custom fields or attachments, so nothing is reported as
    // dropped.
    EXPECT_EQ(got.notCarried, none());
}

// emplace keeps the first entry for a title that occurs twice.
std::map<std::string, ImportedEntry> byTitle(const std::vector<ImportedEntry>& entries) {
    std::map<std::string, ImportedEntry> out;
    for (const ImportedEntry& e : entries)
        out.emplace(e.title, e);
    return out;
}

TEST(KeePassXmlWrite, RoundTrip) {
    // The writers give a date as midnight UTC and the reader takes a time's local date: the
    // same day in UTC and east of it.
    const ScopedTimeZone utc("UTC0");
    const std::vector<ExportEntry> entries = exportCases();
    const std::string xml = writeKeePassXml(entries);
    const std::vector<ImportedEntry> back = readKeePassXml(xml).entries;
    // All entries must come back. The writer places entries by genre, so they are matched by title
    // rather than by position.
    ASSERT_EQ(back.size(), entries.size());
    const auto got = byTitle(back);
    for (const ExportEntry& want : entries) {
        ASSERT_TRUE(got.count(want.title)) << want.title;
        expectSameFields(got.at(want.title), want);
    }
    // "a//b/" ends in an empty element, so genreLast is "", while the genre still reads back
    // whole.
    EXPECT_EQ(byTitle(back).at("空の段").genreLast, "");
    EXPECT_EQ(byTitle(back).at("社内メール").genreLast, "社内");
}

TEST(KeePassXmlWrite, TheFileKeePassExpects) {
    const std::string xml = writeKeePassXml(exportCases());
    // The declaration, then Meta before Root, with tab indentation and LF line ends.
    EXPECT_TRUE(xml.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<KeePassFile>\n\t<Meta>\n"
        "\t\t<Generator>Vaultrix</Generator>\n\t\t<DatabaseName>Vaultrix</DatabaseName>\n"));
    auto count = [&](std::string_view piece) {
        std::size_t n = 0;
        for (auto at = xml.find(piece); at != std::string::npos; at = xml.find(piece, at + 1))
            ++n;
        return n;
    };
    // A group per path element, shared by the entries below it.
    EXPECT_EQ(count("<Name>Vaultrix</Name>"), 1u);
    EXPECT_EQ(count("<Name>仕事</Name>"), 1u);
    EXPECT_EQ(count("<Name>社内</Name>"), 1u);
    EXPECT_EQ(count("<Group>"), 11u);
    EXPECT_EQ(count("<Entry>"), 7u);
    // Only the seven passwords are protected. None of these entries has an otp.
    EXPECT_EQ(count("<Value ProtectInMemory=\"True\">"), 7u);
    // The CR as a reference; the mail address as a note line.
    EXPECT_NE(xml.find("cr&#13;lf&#13;\ncr"), std::string::npos);
    EXPECT_EQ(xml.find('\r'), std::string::npos);
    EXPECT_NE(
        xml.find("<Key>Notes</Key>\n\t\t\t\t\t\t<Value>メールアドレス: taro@example.jp</Value>"),
        std::string::npos);
    // Dates at midnight UTC; a time that is no date is left out.
    EXPECT_NE(xml.find("<CreationTime>2023-01-02T00:00:00Z</CreationTime>"), std::string::npos);
    // Three created dates and two updated dates are valid; the other times are left out entirely.
    EXPECT_EQ(count("<CreationTime>"), 3u);
    EXPECT_EQ(count("<LastModificationTime>"), 2u);

    // Random UUIDs of 16 bytes, all different.
    std::set<std::string> uuids;
    // Gathers the text between each <UUID> and </UUID>. The 6 skipped characters are the length of
    // "<UUID>".
    for (auto at = xml.find("<UUID>"); at != std::string::npos; at = xml.find("<UUID>", at + 1)) {
        const auto end = xml.find("</UUID>", at);
        uuids.insert(xml.substr(at + 6, end - at - 6));
    }
    // 11 groups plus 7 entries. A repeated UUID would reduce the set's size.
    EXPECT_EQ(uuids.size(), 11u + 7u);
    for (const std::string& uuid : uuids)
        EXPECT_EQ(uuid.size(), 24u) << uuid;
}

// A genre of more elements than the reader takes nested groups: the groups nest as deep as
// the reader takes them, the last one named with the rest of the path, which reads back whole.
TEST(KeePassXmlWrite, AGenreDeeperThanTheNestingReadsBackWhole) {
    // Elements just under, at and past the nesting the reader takes, which is 63 names below the
    // root group, plus a much longer genre.
    for (std::size_t elements : {62u, 63u, 64u, 200u}) {
        SCOPED_TRACE(elements);
        std::string genre = "g0";
        for (std::size_t k = 1; k < elements; ++k)
            genre += "/g" + std::to_string(k);
        const std::vector<ImportedEntry> back =
            readKeePassXml(writeKeePassXml({{"t", "u", "p", "", "", genre, "", ""}})).entries;
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].genre, genre);
        // The last element comes back as genreLast, even when the deepest group's name holds
        // several elements.
        EXPECT_EQ(back[0].genreLast, "g" + std::to_string(elements - 1));
    }
}

TEST(KeePassXmlWrite, NoEntries) {
    // An empty list still gives a file that reads without error.
    EXPECT_TRUE(readKeePassXml(writeKeePassXml({})).entries.empty());
}

TEST(KeePassXmlWrite, RefusesWhatXmlCannotHold) {
    // Each case puts one value XML cannot hold, or a line break in the mail address, into one
    // field. The values are C0 controls, NUL, ESC, the noncharacters U+FFFE and U+FFFF, an invalid
    // UTF-8 byte and an encoded surrogate. The Japanese strings name the expected field: password,
    // login name, URL, genre, mail address, updated date, line break, title and note.
    const std::pair<const char*, ExportEntry> cases[] = {
        {"パスワード", exported("制御", "", "a\x01z", "", "", "", "", "")},
        {"パスワード", exported("ヌル", "", "a\0z"s, "", "", "", "", "")},
        {"ログイン名", exported("エスケープ", "\x1B[0m", "", "", "", "", "", "")},
        {"URL", exported("FFFE", "", "", "https://x/\uFFFE", "", "", "", "")},
        {"ジャンル", exported("FFFF", "", "", "", "", "仕事\uFFFF", "", "")},
        {"メールアドレス", exported("壊れた", "", "", "", "\xFF@example.jp", "", "", "")},
        {"更新日", exported("サロゲート", "", "", "", "", "", "", "\xED\xA0\x80")},
        {"改行", exported("メール改行", "", "", "", "a@example.jp\nb", "", "", "")},
        {"タイトル", exported("題\x02", "", "", "", "", "", "", "")},
        {"メモ", withExtras(exported("メモ制御", "", "", "", "", "", "", ""), "a\x01", "")},
    };
    for (const auto& [field, entry] : cases) {
        // the other entries are fine; the message names the entry and the field
        std::vector<ExportEntry> entries = exportCases();
        // The bad entry comes last, after seven valid ones. The error must name this entry, not
        // just fail somewhere.
        entries.push_back(entry);
        try {
            writeKeePassXml(entries);
            ADD_FAILURE() << "no error for " << entry.title;
        } catch (const ImportError& e) {
            const std::string message = e.what();
            // A title holding the control character must appear in the message with '?' in place
            // of that character.
            const std::string shown = entry.title == "題\x02" ? "題?" : entry.title;
            EXPECT_NE(message.find("「" + shown + "」"), std::string::npos) << message;
            EXPECT_NE(message.find(field), std::string::npos) << message;
        }
    }
}

// The note goes after the mail note into Notes; the one-time password's URI into the string
// field "otp", which KeePassXC shows codes of, protected as the password is. Both read back.
TEST(KeePassXmlWrite, NotesAndCodesGoWhereKeePassXcKeepsThem) {
    const char* const uri = "otpauth://totp/%E9%8A%80%E8%A1%8C?secret=JBSWY3DP&algorithm=SHA1&"
                            "digits=6&period=30";
    const std::vector<ExportEntry> entries = {
        withExtras(exported("銀行", "taro", "pw", "", "taro@example.jp", "", "", ""),
                   "口座 <1>\r\n二行目", uri),
        exported("店", "jiro", "pw2", "", "", "", "", ""),
    };
    const std::string xml = writeKeePassXml(entries);
    // The mail line comes first in Notes, with the note after it on the next line. "<" and ">" are
    // escaped, a CR becomes &#13;, and the LF stays literal.
    EXPECT_NE(xml.find("<Key>Notes</Key>\n\t\t\t\t\t<Value>メールアドレス: taro@example.jp\n"
                       "口座 &lt;1&gt;&#13;\n二行目</Value>"),
              std::string::npos)
        << xml;
    // The '&'s of the URI's query are escaped, and the value is protected like the password.
    EXPECT_NE(xml.find("<Key>otp</Key>\n\t\t\t\t\t<Value ProtectInMemory=\"True\">"
                       "otpauth://totp/%E9%8A%80%E8%A1%8C?secret=JBSWY3DP&amp;algorithm=SHA1&amp;"
                       "digits=6&amp;period=30</Value>"),
              std::string::npos)
        << xml;
    // The first and last occurrences match, so only the entry with an otp gets the field.
    EXPECT_EQ(xml.find("<Key>otp</Key>"), xml.rfind("<Key>otp</Key>")); // only where there is one
    const auto back = byTitle(readKeePassXml(xml).entries);
    EXPECT_EQ(back.at("銀行").mail, "taro@example.jp");
    // Reading takes the mail line back out of Notes, and the CR survives as a reference.
    EXPECT_EQ(back.at("銀行").note, "口座 <1>\r\n二行目");
    EXPECT_EQ(back.at("銀行").otp, uri);
    EXPECT_EQ(back.at("店").notCarried, none());

    const std::string csv = writeKeePassXcCsv(entries);
    // In the CSV the note follows the mail line in one quoted field, with CR LF kept raw. The next
    // fields are the URI and the icon number 0.
    EXPECT_NE(csv.find("\"メールアドレス: taro@example.jp\n口座 <1>\r\n二行目\",\"" +
                       std::string(uri) + "\",\"0\""),
              std::string::npos)
        << csv;
    const ImportedFile fromCsv = readImportCsv(csv);
    ASSERT_EQ(fromCsv.entries.size(), 2u);
    EXPECT_EQ(fromCsv.entries[0].note, "口座 <1>\r\n二行目");
    EXPECT_EQ(fromCsv.entries[0].otp, uri);
}

// ---- KeePassXC's CSV ----

TEST(KeePassXcCsvWrite, RoundTripThroughTheCsvReader) {
    // The writers give a date as midnight UTC and the reader takes a time's local date: the
    // same day in UTC and east of it.
    const ScopedTimeZone utc("UTC0");
    const std::vector<ExportEntry> entries = exportCases();
    const std::string csv = writeKeePassXcCsv(entries);
    // The header is fixed, with every field quoted and CR LF ending each row.
    EXPECT_TRUE(csv.starts_with("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\","
                                "\"TOTP\",\"Icon\",\"Last Modified\",\"Created\"\r\n"));
    // Groups are prefixed with "Root/". A '"' in a value is doubled. Last Modified comes before
    // Created, and both are midnight UTC.
    EXPECT_NE(csv.find("\r\n\"Root/金融\",\"銀行\",\"taro\",\"pa,ss\"\"1'\","
                       "\"https://bank.example.jp/login\",\"メールアドレス: taro@example.jp\","
                       "\"\",\"0\",\"2024-03-05T00:00:00Z\",\"2023-01-02T00:00:00Z\"\r\n"),
              std::string::npos)
        << csv;
    // An entry with no genre goes into "Root" alone.
    EXPECT_NE(csv.find("\r\n\"Root\",\"絵文字 😀\""), std::string::npos);

    const ImportedFile file = readImportCsv(csv);
    // readImportCsv recognizes the output as KeePassXC's format from its header.
    EXPECT_EQ(file.format, Format::KeePassXC);
    ASSERT_EQ(file.entries.size(), entries.size());
    // The CSV keeps the written order, so entries can be compared by position.
    for (std::size_t k = 0; k < entries.size(); ++k)
        expectSameFields(file.entries[k], entries[k]);
}

TEST(KeePassXcCsvWrite, RefusesAMailAddressWithALineBreak) {
    // The CSV writer also refuses a mail address with a line break, since a mail line inside Notes
    // cannot hold one.
    EXPECT_THROW(writeKeePassXcCsv({exported("t", "", "", "", "a@b\r\nc", "", "", "")}),
                 ImportError);
}

} // namespace
