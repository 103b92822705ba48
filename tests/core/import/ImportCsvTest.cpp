/*
 * Tests how imported bytes become password entries. Raw bytes are decoded to UTF-8 text, split
 * into CSV rows, matched to a format by the header, and mapped to ImportedEntry values.
 * ImportError carries the line and reason when a file is refused. Expected entries are built by
 * chaining small helpers, where each one takes an entry by value, sets one or two fields and
 * returns it. The notes helpers, hostOf and a fuzz run over random bytes are tested the same way:
 * through the outcome, either the entries read or the line and words of the refusal.
 */
#include "core/import/ImportCsv.h"
#include "core/import/Formats.h"
#include "core/text/Cp932.h"

#include "ImportedEntryPrint.h"

#include "TimeZone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace std::string_literals;
using namespace imports;

namespace {

// UTF-16 code units as bytes, little or big endian, after the byte order mark.
std::string utf16Bytes(std::u16string_view text, bool bigEndian) {
    // The two-byte mark comes first and tells the decoder which order the pairs that follow are
    // in. For example, utf16Bytes(u"A", false) gives FF FE 41 00, and with bigEndian it gives FE
    // FF 00 41.
    std::string out = bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s;
    for (char16_t u : text) {
        // Each char16_t splits into its high and low byte. A character outside the BMP arrives as
        // two surrogate units and so becomes four bytes.
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        // Little endian puts the low byte first; big endian puts the high byte first.
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// ---- decoding ----

struct DecodeCase {
    // A label for the failure message.
    const char* name;
    // The raw file bytes given to decodeImportText.
    std::string bytes;
    // The UTF-8 text the decoder is expected to return.
    std::string text;
};

// Covers the byte order marks, U+FFFD for undecodable pieces, and the CP932 fallback when the
// bytes are not strict UTF-8. In the odd-length case, "ab" in UTF-16 LE plus one stray byte "c"
// leaves half a code unit at the end, which comes out as a single U+FFFD.
TEST(ImportDecode, ByteOrderMarksAndFallbacks) {
    // A UTF-8 BOM fixes the encoding, so a broken byte after it is replaced rather than sending
    // the whole file to CP932. Without a BOM, the same kind of broken byte makes the decoder try
    // CP932 instead. An empty input gives empty text.
    const DecodeCase cases[] = {
        {"plain UTF-8", "名前,url", "名前,url"},
        {"UTF-8 BOM dropped", "\xEF\xBB\xBF名前", "名前"},
        {"UTF-8 BOM, broken byte",
         "\xEF\xBB\xBF"
         "a\xFF"
         "b",
         "a\uFFFDb"},
        {"UTF-16 LE", utf16Bytes(u"A名", false), "A名"},
        {"UTF-16 BE", utf16Bytes(u"A名", true), "A名"},
        {"UTF-16 surrogate pair", utf16Bytes(u"x\U0001F600", false), "x\U0001F600"},
        {"UTF-16 lone surrogate", utf16Bytes(u"a\xD800z", false), "a\uFFFDz"},
        {"UTF-16 odd length", utf16Bytes(u"ab", false) + "c", "ab\uFFFD"},
        {"CP932", cp932::fromUtf8("名前,パスワード"), "名前,パスワード"},
        // 0x83 0x41 is not UTF-8; in CP932 it is "ア".
        {"invalid UTF-8 read as CP932", "\x83\x41", "ア"},
        // An overlong UTF-8 form is refused; the bytes are half-width kana in CP932.
        {"overlong form read as CP932", "\xC0\xAF", "ﾀｯ"},
        {"empty", "", ""},
    };
    // The case name is streamed into the message so a failure shows which case broke.
    for (const DecodeCase& c : cases)
        EXPECT_EQ(decodeImportText(c.bytes), c.text) << c.name;
}

// These are the strictness rules behind the fallback in the test above. The overlong "\xC0\xAF" is
// refused here, which is why that case was decoded as CP932.
TEST(ImportDecode, StrictUtf8) {
    const std::pair<std::string, bool> cases[] = {
        {"abc", true},
        {"日本語\U0001F600", true},
        {"\xC0\xAF", false},         // overlong
        {"\xE0\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xE6\x97", false},         // cut short
        {"\x80", false},             // a lone continuation byte
        {"\xFF", false},
    };
    // PrintToString shows the bytes escaped, so a failing case with invalid UTF-8 is still
    // readable.
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(isValidUtf8(bytes), valid) << ::testing::PrintToString(bytes);
}

// ---- the CSV reader ----

TEST(ImportCsvReader, ReadsRfc4180) {
    using Rows = std::vector<CsvRow>;
    // LF and CRLF both end a row, and a final line end adds no empty row. A doubled quote inside
    // quotes is one quote, and a quoted CRLF stays in the field. ",," gives three empty fields. An
    // empty line between rows is a row of one empty field. Empty text gives no rows at all.
    const std::pair<std::string, Rows> cases[] = {
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}},
        {"\"line1\r\nline2\",z", {{"line1\r\nline2", "z"}}},
        {",,\n", {{"", "", ""}}},
        {"\"\",a", {{"", "a"}}},
        {"a\n\nb", {{"a"}, {""}, {"b"}}},
        {"", {}},
    };
    // Rows are compared whole, so the field count of each row matters as well as the values.
    for (const auto& [text, rows] : cases)
        EXPECT_EQ(readCsv(text), rows) << ::testing::PrintToString(text);
}

// Lines are counted from 1. A line break inside quotes advances the count, and a quote that is
// never closed is reported at the line where it opened, not where the text ends.
TEST(ImportCsvReader, BrokenQuotingIsAnErrorWithItsLine) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"a,b\nc\"d,e", 2},           // quote inside an unquoted field
        {"\"ab\"c,d", 1},             // text after the closing quote
        {"x\n\"open\nstill open", 2}, // never closed: the line it opened on
        {"a\rb", 1},                  // CR without LF
        {"\"a\nb\",c\nd,\"e\"f", 3},  // a quoted line break counts as a line
    };
    // Each case must throw. If readCsv returns instead, ADD_FAILURE records the failure and the
    // loop goes on to the next case.
    for (const auto& [text, line] : cases) {
        try {
            readCsv(text);
            ADD_FAILURE() << "no error for " << ::testing::PrintToString(text);
        } catch (const ImportError& e) {
            EXPECT_EQ(e.line(), line) << ::testing::PrintToString(text);
            // The message must name the line in its own wording, not only carry the number in
            // line().
            EXPECT_NE(std::string(e.what()).find("行目"), std::string::npos) << e.what();
        }
    }
}

// ---- recognition and mapping ----

struct FormatCase {
    // A label for SCOPED_TRACE.
    const char* name;
    // The whole file as UTF-8 text, header first.
    std::string csv;
    // The format readImportCsv must recognise from the header.
    Format format;
    // The entries expected, in file order.
    std::vector<ImportedEntry> entries;
};

// genreLast copies genre, so an entry in an unnested group needs no lastGroup call. notCarried is
// compared as a vector, so its names must be listed in the order the reader adds them.
ImportedEntry entry(std::string title, std::string login, std::string password, std::string web,
                    std::string genre = {}, std::vector<std::string> notCarried = {}) {
    ImportedEntry e;
    e.title = std::move(title);
    e.login = std::move(login);
    e.password = std::move(password);
    e.web = std::move(web);
    e.genre = std::move(genre);
    e.genreLast = e.genre;
    e.notCarried = std::move(notCarried);
    return e;
}

// An entry of a nested group: `genre` is the whole path.
ImportedEntry lastGroup(ImportedEntry e, std::string last) {
    // Used where genre holds the whole group path. For example, KeePassXC's "Root/インターネット/買い物"
    // gives genre "インターネット/買い物" and genreLast "買い物".
    e.genreLast = std::move(last);
    return e;
}

// Dates are compared as "YYYY/MM/DD" strings; an empty string means no date was read.
ImportedEntry dated(ImportedEntry e, std::string registered, std::string updated) {
    e.registered = std::move(registered);
    e.updated = std::move(updated);
    return e;
}

// Marks rows that are not logins, such as Bitwarden's note type and LastPass's server note. They
// keep their title, group and notes, with an empty login, password and address.
ImportedEntry notLogin(ImportedEntry e) {
    e.notAPassword = true;
    return e;
}

// mail is separate from login: Proton Pass's email column fills both, and a Chrome note line gives
// mail alone.
ImportedEntry withMail(ImportedEntry e, std::string mail) {
    e.mail = std::move(mail);
    return e;
}

// The row's notes and one-time password as the file has them.
ImportedEntry withExtras(ImportedEntry e, std::string note, std::string otp = {}) {
    // Both are kept as the file has them; the expected notCarried says whether the reader also
    // reports them.
    e.note = std::move(note);
    e.otp = std::move(otp);
    return e;
}

// When name is empty, the title falls back to hostOf(url). Of Bitwarden's comma-separated URIs,
// and Proton Pass's comma-and-space ones, only the first becomes web, and "further URLs" is
// reported. LastPass's backslash path "趣味\読み物" becomes "趣味/読み物". Of 1Password's tags, "趣味" becomes
// the group and "tags" is reported. A Dashlane row with otpUrl keeps the URI over otpSecret.
std::vector<FormatCase> formatCases() {
    return {
        {"Chrome",
         "name,url,username,password,note\n"
         "銀行,https://bank.example.jp/login,taro,\"pa,ss\"\"1\",口座番号は別紙\n"
         ",https://user@www.example.com:8443/x,hanako,pw2,\n",
         Format::Chrome,
         {withExtras(
              entry("銀行", "taro", "pa,ss\"1", "https://bank.example.jp/login", "", {"notes"}),
              "口座番号は別紙"),
          // no name: the host stands in
          entry("www.example.com", "hanako", "pw2", "https://user@www.example.com:8443/x")}},
        {"Chrome with the mail address in the notes, as the exports write it",
         "name,url,username,password,note\n"
         "銀行,https://bank.example.jp,taro,pw,\"メールアドレス: taro@example.jp\"\n"
         "店,https://shop.example.jp,jiro,pw,\"会員番号 1\nメールアドレス: jiro@example.jp\"\n",
         Format::Chrome,
         {withMail(entry("銀行", "taro", "pw", "https://bank.example.jp"), "taro@example.jp"),
          withExtras(withMail(entry("店", "jiro", "pw", "https://shop.example.jp", "", {"notes"}),
                              "jiro@example.jp"),
                     "会員番号 1")}},
        {"Chrome without notes",
         "name,url,username,password\r\nメール,https://mail.example.jp,jiro,secret\r\n",
         Format::Chrome,
         {entry("メール", "jiro", "secret", "https://mail.example.jp")}},
        {"Firefox",
         "url,username,password,httpRealm,formActionOrigin,guid,timeCreated,timeLastUsed,"
         "timePasswordChanged\n"
         "https://shop.example.jp,\"山田,太郎\",pw1,,https://shop.example.jp,{g-1},"
         "1700000000000,1700000000000,1704067199999\n"
         "https://intra.example.com,admin,pw2,社内,,{g-2},abc,,\n",
         Format::Firefox,
         {dated(entry("shop.example.jp", "山田,太郎", "pw1", "https://shop.example.jp"),
                "2023/11/14", "2023/12/31"),
          entry("intra.example.com", "admin", "pw2", "https://intra.example.com", "",
                {"HTTP realm"})}},
        {"Bitwarden",
         "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
         "login_password,login_totp\n"
         "仕事,1,login,社内システム,\"メモ\n二行目\",社員番号: 123,0,"
         "\"https://a.example.jp,https://b.example.jp\",suzuki,\"p\"\"w\","
         "otpauth://totp/x?secret=ABC\n"
         ",,note,秘密のメモ,本文,,0,,,,\n",
         Format::Bitwarden,
         {withExtras(entry("社内システム", "suzuki", "p\"w", "https://a.example.jp", "仕事",
                           {"notes", "custom fields", "further URLs", "TOTP"}),
                     "メモ\n二行目", "otpauth://totp/x?secret=ABC"),
          notLogin(withExtras(entry("秘密のメモ", "", "", "", "", {"notes"}), "本文"))}},
        {"KeePassXC",
         "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
         "\"Last Modified\",\"Created\"\n"
         "\"Root/インターネット/買い物\",\"通販\",\"sato\",\"a,b\",\"https://"
         "shop.example.jp\",\"\","
         "\"otpauth://totp/s?secret=XYZ\",\"0\",\"2024-03-05T12:34:56Z\",\"2023-01-02T03:04:05Z\"\n"
         "\"Root\",\"\",\"\",\"pw\",\"https://root.example.com/\",\"注記\",\"\",\"0\",\"bad\","
         "\"2023-02-30T00:00:00Z\"\n",
         Format::KeePassXC,
         {withExtras(dated(lastGroup(entry("通販", "sato", "a,b", "https://shop.example.jp",
                                           "インターネット/買い物", {"TOTP"}),
                                     "買い物"),
                           "2023/01/02", "2024/03/05"),
                     "", "otpauth://totp/s?secret=XYZ"),
          withExtras(
              entry("root.example.com", "", "pw", "https://root.example.com/", "", {"notes"}),
              "注記")}},
        {"1Password",
         "Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes\n"
         "ゲーム,https://game.example.jp,player1,\"x,y\",otpauth://totp/g?secret=Q,false,false,"
         "\"趣味,ゲーム\",メモあり\n"
         "銀行,https://bank.example.jp,taro,pw,,true,false,金融,\n",
         Format::OnePassword,
         {withExtras(entry("ゲーム", "player1", "x,y", "https://game.example.jp", "趣味",
                           {"TOTP", "tags", "notes"}),
                     "メモあり", "otpauth://totp/g?secret=Q"),
          entry("銀行", "taro", "pw", "https://bank.example.jp", "金融")}},
        {"LastPass",
         "url,username,password,totp,extra,name,grouping,fav\n"
         "https://news.example.jp,reader,\"p,w\",JBSWY3DP,メモ,ニュース,趣味\\読み物,0\n"
         "http://sn,,,,\"NoteType:Server\nHostname:192.0.2.1\",サーバー情報,仕事,1\n",
         Format::LastPass,
         // nested groupings are written with backslashes
         {withExtras(lastGroup(entry("ニュース", "reader", "p,w", "https://news.example.jp",
                                     "趣味/読み物", {"TOTP", "notes"}),
                               "読み物"),
                     "メモ", "JBSWY3DP"),
          notLogin(withExtras(entry("サーバー情報", "", "", "", "仕事", {"notes"}),
                              "NoteType:Server\nHostname:192.0.2.1"))}},
        {"Proton Pass",
         "type,name,url,email,username,password,note,totp,createTime,modifyTime,vault\n"
         "login,クラウド,\"https://cloud.example.jp, https://files.example.jp\",user@example.jp,,"
         "\"pw,1\",メモ,otpauth://totp/c?secret=Z,1704067200,1710000000,個人\n"
         "note,覚え書き,,,,,本文,,1704067200,1704067200,個人\n",
         Format::ProtonPass,
         {withExtras(dated(withMail(entry("クラウド", "user@example.jp", "pw,1",
                                          "https://cloud.example.jp", "個人",
                                          {"further URLs", "notes", "TOTP"}),
                                    "user@example.jp"),
                           "2024/01/01", "2024/03/09"),
                     "メモ", "otpauth://totp/c?secret=Z"),
          notLogin(withExtras(
              dated(entry("覚え書き", "", "", "", "個人", {"notes"}), "2024/01/01", "2024/01/01"),
              "本文"))}},
        {"Apple",
         "Title,URL,Username,Password,Notes,OTPAuth\n"
         "example.jp (taro),https://example.jp/,taro,\"a\"\"b,c\",パスワードのメモ,"
         "otpauth://totp/e?secret=K\n"
         ",https://sub.example.com/login,u2,pw,,\n",
         Format::Apple,
         {withExtras(entry("example.jp (taro)", "taro", "a\"b,c", "https://example.jp/", "",
                           {"notes", "TOTP"}),
                     "パスワードのメモ", "otpauth://totp/e?secret=K"),
          entry("sub.example.com", "u2", "pw", "https://sub.example.com/login")}},
        {"Dashlane",
         "username,username2,username3,title,password,note,url,category,otpSecret\n"
         "kato,kato2,,動画,\"p,w\",メモ,https://video.example.jp,娯楽,JBSWY3DP\n"
         "ito,,,,pw,,https://www.example.org,,\n",
         Format::Dashlane,
         {withExtras(entry("動画", "kato", "p,w", "https://video.example.jp", "娯楽",
                           {"further login names", "notes", "TOTP"}),
                     "メモ", "JBSWY3DP"),
          entry("www.example.org", "ito", "pw", "https://www.example.org")}},
        {"Dashlane with otpUrl: the URI says more than the secret",
         "username,username2,username3,title,password,note,url,category,otpSecret,otpUrl\n"
         "abe,,,地図,pw,,https://map.example.jp,,JBSWY3DP,otpauth://totp/m?secret=M\n",
         Format::Dashlane,
         {withExtras(entry("地図", "abe", "pw", "https://map.example.jp", "", {"TOTP"}), "",
                     "otpauth://totp/m?secret=M")}},
    };
}

// Each case checks both the detected format and the entries, so a header matched to the wrong
// format fails even if some fields happen to line up.
TEST(ImportFormats, RecognizesAndMapsEachFormat) {
    // Dates depend on the zone. In UTC, Firefox's 1700000000000 ms gives 2023/11/14, and
    // 1704067199999 ms, one millisecond before 2024, gives 2023/12/31. Proton Pass's 1704067200 s
    // gives 2024/01/01 and 1710000000 s gives 2024/03/09. In a zone west of UTC, 1704067200 would
    // give 2023/12/31.
    const ScopedTimeZone utc("UTC0"); // the fixtures' times are read as dates in UTC
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        // With no format given, the format comes from the header alone.
        const ImportedFile file = readImportCsv(c.csv);
        EXPECT_EQ(file.format, c.format);
        EXPECT_EQ(file.entries, c.entries);
    }
}

// The same CRLF file is fed four ways: UTF-8 with BOM, UTF-16 LE, UTF-16 BE and CP932. All four
// must give the same Chrome entry. The note column is empty in each, so notCarried stays empty.
TEST(ImportFormats, EncodingsAndLineEndsDoNotMatter) {
    const std::string utf8 = "name,url,username,password,note\r\n"
                             "銀行,https://bank.example.jp,taro,\"pa,ss\",\r\n";
    const std::vector<ImportedEntry> expected = {
        entry("銀行", "taro", "pa,ss", "https://bank.example.jp")};
    const std::u16string utf16 = u"name,url,username,password,note\r\n"
                                 u"銀行,https://bank.example.jp,taro,\"pa,ss\",\r\n";
    // The braced list builds std::string temporaries, and each one lives to the end of the loop.
    for (const std::string& bytes : {"\xEF\xBB\xBF"s + utf8, utf16Bytes(utf16, false),
                                     utf16Bytes(utf16, true), cp932::fromUtf8(utf8)}) {
        const ImportedFile file = readImportCsv(bytes);
        EXPECT_EQ(file.format, Format::Chrome);
        EXPECT_EQ(file.entries, expected);
    }
}

TEST(ImportFormats, ShortRowsAndEmptyLines) {
    // A row that stops early has empty fields; empty lines are skipped.
    const ImportedFile file =
        readImportCsv("name,url,username,password,note\n\nサイト,https://s.example.jp\n\n");
    // Exactly one entry: neither empty line, the middle one nor the trailing one, produced
    // anything.
    EXPECT_EQ(file.entries,
              std::vector<ImportedEntry>{entry("サイト", "", "", "https://s.example.jp")});
}

// Headers are recognised by the columns a format needs, in any order, as older versions and
// other kinds of export write them; columns a format does not know are named per row.
TEST(ImportFormats, HeaderVariants) {
    // Columns a format does not read are reported under ColumnPrefix followed by their header
    // name. This lambda builds those names.
    const auto column = [](const char* name) { return std::string(ColumnPrefix) + name; };
    struct Case {
        const char* name;
        std::string csv;
        Format format;
        ImportedEntry entry;
    };
    // Order of columns does not matter, but names must match in case. "Name,URL,UserName" does not
    // match Chrome and falls to GenericCsv. A Firefox header missing its other columns also falls
    // to GenericCsv, with httpRealm reported as an unread column. Bitwarden's organisation export
    // takes the first collection as group and reports "further collections".
    const Case cases[] = {
        {"KeePassXC 2.6 and older",
         "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\","
         "\"Notes\"\n\"Root/仕事\",\"社内\",\"sato\",\"pw\",\"https://in.example.jp\",\"\"\n",
         Format::KeePassXC, entry("社内", "sato", "pw", "https://in.example.jp", "仕事")},
        {"Bitwarden without reprompt",
         "folder,favorite,type,name,notes,fields,login_uri,login_username,login_password,"
         "login_totp\n仕事,,login,社内,,,https://in.example.jp,sato,pw,\n",
         Format::Bitwarden, entry("社内", "sato", "pw", "https://in.example.jp", "仕事")},
        {"Bitwarden organisation",
         "collections,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
         "login_totp\n\"経理,総務\",login,社内,,,0,https://in.example.jp,sato,pw,\n",
         Format::Bitwarden,
         entry("社内", "sato", "pw", "https://in.example.jp", "経理", {"further collections"})},
        {"LastPass without totp",
         "url,username,password,extra,name,grouping,fav\nhttps://in.example.jp,sato,pw,,社内,,0\n",
         Format::LastPass, entry("社内", "sato", "pw", "https://in.example.jp")},
        {"Chrome in another order",
         "url,password,username,name\nhttps://in.example.jp,pw,sato,社内\n", Format::Chrome,
         entry("社内", "sato", "pw", "https://in.example.jp")},
        {"Chrome with a column of its own",
         "name,url,username,password,note,passwordLastChanged\n社内,https://in.example.jp,sato,pw,,"
         "1700000000\n",
         Format::Chrome,
         entry("社内", "sato", "pw", "https://in.example.jp", "", {column("passwordLastChanged")})},
        {"1Password archived",
         "Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes\n"
         "社内,https://in.example.jp,sato,pw,,false,true,,\n",
         Format::OnePassword,
         entry("社内", "sato", "pw", "https://in.example.jp", "", {"archived"})},
        // No program's header: read by the usual names of the columns.
        {"generic, Japanese names",
         "サイト名,ログインID,パスワード,URL,備考,会員番号\n社内,sato,pw,https://in.example.jp,"
         "メモ,123\n",
         Format::GenericCsv,
         withExtras(entry("社内", "sato", "pw", "https://in.example.jp", "",
                          {"notes", column("会員番号")}),
                    "メモ")},
        {"generic, letter case of Chrome's differs", "Name,URL,UserName,Password\n社内,,sato,pw\n",
         Format::GenericCsv, entry("社内", "sato", "pw", "")},
        {"generic, a column of Firefox's missing",
         "url,username,password,httpRealm\nhttps://in.example.jp,sato,pw,社内\n",
         Format::GenericCsv,
         entry("in.example.jp", "sato", "pw", "https://in.example.jp", "", {column("httpRealm")})},
        {"generic, mail and group",
         "Title,Login,Password,E-mail,Folder\n社内,sato,pw,s@example.jp,仕事\n", Format::GenericCsv,
         withMail(entry("社内", "sato", "pw", "", "仕事"), "s@example.jp")},
    };
    // Each case holds a single data row, so exactly one entry is expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedFile file = readImportCsv(c.csv);
        EXPECT_EQ(file.format, c.format);
        EXPECT_EQ(file.entries, std::vector<ImportedEntry>{c.entry});
    }
}

// A file taken as another CSV format reads that format's columns: without its key columns it
// is refused; the columns it does not read are named on every row with a value there.
TEST(ImportFormats, TakenAsAnotherFormat) {
    // A Chrome export, whose note column LastPass does not read.
    const std::string chrome = "name,url,username,password,note\n店,https://s.example,u,pw,会員\n";
    // Forced as LastPass, the title, address, user name and password columns still line up, and
    // note is reported per row as an unread column because this row has a value in it.
    EXPECT_EQ(readImportCsv(chrome, Format::LastPass).entries,
              std::vector<ImportedEntry>{entry("店", "u", "pw", "https://s.example", "",
                                               {std::string(ColumnPrefix) + "note"})});
    // These formats need columns that a Chrome header lacks, so forcing any of them must be
    // refused at the header.
    for (Format format :
         {Format::OnePassword, Format::Apple, Format::KeePassXC, Format::Bitwarden}) {
        SCOPED_TRACE(formatName(format));
        try {
            readImportCsv(chrome, format);
            ADD_FAILURE() << "taken";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.line(), 1u);
            // The message must say that the columns the chosen format needs are missing.
            EXPECT_NE(std::string(e.what()).find("の形式に要る列"), std::string::npos) << e.what();
        }
    }
    // Only the exception type is checked here, not its line or words.
    EXPECT_THROW(readImportCsv(chrome, Format::KeePassXml), ImportError);
}

TEST(ImportFormats, RefusedFiles) {
    // Bytes given to readImportCsv, plus the line and message fragment the ImportError must carry.
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t line;
        const char* why;
    };
    const Case cases[] = {
        {"unknown header", "Name,Address,Secret\nx,y,z\n", 1, "見つかりません"},
        {"no title or address", "username,password\nx,y\n", 1, "見つかりません"},
        {"empty file", "", 0, "空です"},
        {"only a BOM", "\xEF\xBB\xBF", 0, "空です"},
        {"more fields than the header", "name,url,username,password\na,b,c,d\na,b,c,d,e\n", 3,
         "見出しより多くの項目"},
        {"a header of too many columns",
         "name,url,username,password" + std::string(MaxColumns, ',') + "\n", 1, "多すぎます"},
        {"broken quoting", "name,url,username,password\n\"a,b,c,d\n", 2, "引用符"},
    };
    // A file that is read instead of refused fails the case, and the loop goes on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readImportCsv(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.line(), c.line);
            // why is a fragment of the Japanese message, so the exact wording around it may
            // differ.
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

// An export writes the mail note first and the entry's note after it; reading takes the mail
// note back out and leaves the note as it was, line breaks and all. A note with a line of its
// own that reads as a mail note is not taken for the mail address.
TEST(ImportNotes, TheNoteAndTheMailNoteComeBackApart) {
    // The mail and note of an entry, and the text notesWithMail must write for them.
    struct Case {
        const char* mail;
        const char* note;
        const char* written;
    };
    // A note that has a line looking like a mail note still gets a mail line first, even with no
    // mail: "メールアドレス: " with nothing after it. Reading then takes that first line, not the note's
    // own. With no such line and no mail, the note is written unchanged, even when it starts with
    // blank lines.
    const Case cases[] = {
        {"", "", ""},
        {"a@example.jp", "", "メールアドレス: a@example.jp"},
        {"", "会員番号 12", "会員番号 12"},
        {"a@example.jp", "一行目\r\n二行目\n", "メールアドレス: a@example.jp\n一行目\r\n二行目\n"},
        {"", "\n\n先頭に空行", "\n\n先頭に空行"},
        {"", "前\nメールアドレス: b@example.jp",
         "メールアドレス: \n前\nメールアドレス: b@example.jp"},
        {"a@example.jp", "メールアドレス: b@example.jp",
         "メールアドレス: a@example.jp\nメールアドレス: b@example.jp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // Writing and reading are checked as a pair: takeNotes must undo exactly what
        // notesWithMail wrote.
        const std::string written = notesWithMail(c.mail, c.note);
        EXPECT_EQ(written, c.written);
        ImportedEntry back;
        // back starts empty, so anything in mail, note or notCarried came from takeNotes.
        takeNotes(back, written);
        EXPECT_EQ(back.mail, c.mail);
        EXPECT_EQ(back.note, c.note);
        // "notes" is reported only for a non-empty note; a mail line alone reports nothing.
        EXPECT_EQ(back.notCarried,
                  *c.note ? std::vector<std::string>{"notes"} : std::vector<std::string>{});
    }
    // Notes of spaces and line breaks alone are no notes.
    ImportedEntry blank;
    // Whitespace-only notes leave note empty and report nothing.
    takeNotes(blank, " \r\n\t\n");
    EXPECT_EQ(blank.note, "");
    EXPECT_TRUE(blank.notCarried.empty());
}

// Scheme, user info, port, path, query and fragment are dropped. An IPv6 host keeps its brackets,
// a text with no scheme still gives its host, and empty gives empty.
TEST(ImportFormats, HostOf) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://www.example.com/login?x=1", "www.example.com"},
        {"http://user:pw@example.jp:8080", "example.jp"},
        {"example.org/path", "example.org"},
        {"https://[2001:db8::1]:443/", "[2001:db8::1]"},
        {"https://日本.example.jp#top", "日本.example.jp"},
        {"", ""},
    };
    for (const auto& [url, host] : cases)
        EXPECT_EQ(hostOf(url), host) << url;
}

// Random bytes are never taken for entries: the file is refused, with the reason and the line
// (one the junk is on, never the header before it), and the decoded text is always valid
// UTF-8.
TEST(ImportFormats, BinaryJunkIsRefusedAtItsLine) {
    // A fixed seed makes every run produce the same bytes, so a failure can be repeated.
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        // The top byte of the state is used as the next junk byte.
        return static_cast<char>(state >> 24);
    };
    // Each refusal of the reader, by its words. In UTF-16 the junk is one long line of
    // characters that is no header.
    const char* const reasons[] = {
        "行目に、LF の続かない CR があります。",
        "行目で、引用符で囲まれていない項目の中に引用符があります。",
        "行目で、閉じた引用符の後ろに文字があります。",
        "行目で始まった引用符が閉じられないまま、ファイルが終わっています。",
        "行目に、見出しより多くの項目があります。",
        "1 行目の見出しに、タイトルまたは URL、ユーザー名、パスワードの列が見つかりません。",
    };
    // Text placed before the junk, and the first line the junk can be on.
    struct Prefix {
        std::string bytes;
        // Only the header prefix moves it to 2, since the byte order marks add no line.
        std::size_t junkLine; // the line the junk starts on
    };
    // The prefixes are no prefix, the UTF-8 BOM, the UTF-16 LE and BE marks, and a valid Chrome
    // header, after which the junk must fail as rows, not as a header.
    const Prefix prefixes[] = {{"", 1},
                               {"\xEF\xBB\xBF", 1},
                               {"\xFF\xFE", 1},
                               {"\xFE\xFF", 1},
                               {"name,url,username,password\n", 2}};
    for (const Prefix& prefix : prefixes) {
        for (int round = 0; round < 50; ++round) {
            std::string bytes = prefix.bytes;
            // State carries on across rounds and prefixes, so each of the 250 inputs of 4000 bytes
            // is different.
            for (int k = 0; k < 4000; ++k)
                bytes += next();
            SCOPED_TRACE(testing::Message() << "prefix " << prefix.junkLine << "/"
                                            << prefix.bytes.size() << ", round " << round);
            const std::string text = decodeImportText(bytes);
            // Decoding alone must always produce valid UTF-8, whatever the reader then does with
            // it.
            EXPECT_TRUE(isValidUtf8(text));
            try {
                const ImportedFile file = readImportCsv(bytes);
                ADD_FAILURE() << "read as " << file.entries.size() << " entries of "
                              << formatName(file.format);
            } catch (const ImportError& e) {
                const std::string what = e.what();
                // The decoded text has one more line than it has LF characters, so this is the
                // highest line an error may name.
                const std::size_t lines = std::count(text.begin(), text.end(), '\n') + 1;
                EXPECT_GE(e.line(), prefix.junkLine) << what;
                // Together with the check above, this keeps the reported line within the junk and
                // never on the header line before it.
                EXPECT_LE(e.line(), lines) << what;
                // "CSV の 12 行目...", or "1 行目の見出し..." at the start: that line, not one
                // whose number merely ends in its digits.
                const std::string line = std::to_string(e.line()) + " 行目";
                EXPECT_TRUE(what.starts_with(line) || what.find("の " + line) != std::string::npos)
                    << what;
                // Each refusal must be one of the reader's known reasons, not some other error
                // that happens to carry a line.
                EXPECT_TRUE(std::any_of(std::begin(reasons), std::end(reasons), [&](const char* r) {
                    return what.find(r) != std::string::npos;
                })) << what;
            }
        }
    }
}

} // namespace
