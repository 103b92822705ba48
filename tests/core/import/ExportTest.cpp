#include "core/import/Export.h"
#include "core/entries/EntryData.h"
#include "core/import/Bitwarden.h"
#include "core/import/BrowserExport.h"
#include "core/import/Formats.h"
#include "core/import/ImportFile.h"
#include "core/text/Cp932.h"

#include "ImportedEntryPrint.h"
#include "TimeZone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using namespace imports;

namespace {

TEST(ExportCsvRow, QuotesOnlyWhatNeedsIt) {
    struct Case {
        std::vector<std::string_view> fields;
        bool quoteAll;
        const char* row;
    };
    const Case cases[] = {
        {{"a", "名前", ""}, false, "a,名前,\r\n"},
        {{"a,b", "say \"hi\"", "x\ny", "x\ry"},
         false,
         "\"a,b\",\"say \"\"hi\"\"\",\"x\ny\",\"x\ry\"\r\n"},
        {{" lead", "trail ", " ", "in side"}, false, "\" lead\",\"trail \",\" \",in side\r\n"},
        {{"a", "", "\""}, true, "\"a\",\"\",\"\"\"\"\r\n"},
        {{}, false, "\r\n"},
    };
    for (const Case& c : cases) {
        std::string out = "before\r\n";
        appendCsvRow(out, c.fields, c.quoteAll);
        EXPECT_EQ(out, std::string("before\r\n") + c.row);
    }
}

TEST(ExportDates, DayOfTakesOnlyValidDates) {
    using namespace std::chrono;
    EXPECT_EQ(dayOf("2024/02/29"), sys_days{2024y / February / 29});
    EXPECT_EQ(dayOf("1970/01/01"), sys_days{1970y / January / 1});
    for (const char* text :
         {"2023/02/29", "2024/13/01", "2024/00/10", "2024-03-05", "2024/3/5", " 2024/03/05",
          "2024/03/05 ", "２０２４/03/05", "昨日", "", "0000/01/01"})
        EXPECT_FALSE(dayOf(text)) << text;
    // The start of the day where the program runs.
    {
        const ScopedTimeZone utc("UTC0");
        EXPECT_EQ(isoTimeOf(sys_days{2024y / March / 5}), "2024-03-05T00:00:00Z");
    }
    const ScopedTimeZone japan("JST-9");
    EXPECT_EQ(isoTimeOf(sys_days{2024y / March / 5}), "2024-03-04T15:00:00Z");
    EXPECT_EQ(isoTimeOf(sys_days{1y / January / 1}), "0000-12-31T15:00:00Z");
}

TEST(BrowserExport, OriginOfAWebAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://shop.example.jp/cart?x=1", "https://shop.example.jp"},
        {"HTTPS://User:pw@WWW.Example.COM:8443/x#top", "https://www.example.com:8443"},
        {"http://[2001:db8::1]:8080/", "http://[2001:db8::1]:8080"},
        {" https://日本.example.jp ", "https://日本.example.jp"},
        {"www.example.com/login", ""}, // no scheme
        {"https:///path", ""},         // no host
        {"://example.com", ""},
        {"1http://example.com", ""},
        {"", ""},
    };
    for (const auto& [url, origin] : cases)
        EXPECT_EQ(originOf(url), origin) << url;
}

ExportEntry withExtras(ExportEntry e, std::string note, std::string otp);

TEST(BrowserExport, ChromeColumns) {
    const std::vector<ExportEntry> entries = {
        {"銀行", "taro", "pa,ss", "https://bank.example.jp", "taro@example.jp", "金融",
         "2023/01/02", "2024/03/05"},
        {"店", "jiro", "pw", "", "", "", "", ""},
        // The note after the mail note; Chrome has no place for the one-time password.
        withExtras({"本", "u", "pw", "", "b@example.jp", "", "", ""}, "会員番号 12\n本店",
                   "otpauth://totp/x?secret=JBSWY3DP"),
    };
    EXPECT_EQ(writeChromeCsv(entries),
              "name,url,username,password,note\r\n"
              "銀行,https://bank.example.jp,taro,\"pa,ss\","
              "メールアドレス: taro@example.jp\r\n"
              "店,,jiro,pw,\r\n"
              "本,,u,pw,\"メールアドレス: b@example.jp\n会員番号 12\n本店\"\r\n");
}

TEST(BrowserExport, FirefoxQuotesEveryValue) {
    const std::vector<ExportEntry> entries = {
        {"店", "山田 \"太郎\"", "p,w", "https://u@Shop.example.jp/a", "m@example.jp", "買い物",
         "2023/01/02", "2024/03/05"},
        {"日付なし", "u", "pw", "example.org", "", "", "2023/02/30", "1969/12/31"},
    };
    const std::string text = writeFirefoxCsv(entries);
    const std::regex guid(
        "\\{[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\}");
    EXPECT_EQ(std::regex_replace(text, guid, "{guid}"),
              "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\","
              "\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\r\n"
              "\"https://u@Shop.example.jp/a\",\"山田 \"\"太郎\"\"\",\"p,w\",,"
              "\"https://shop.example.jp\",\"{guid}\",\"1672617600000\",\"1709596800000\","
              "\"1709596800000\"\r\n"
              // no origin without a scheme; no time for an invalid date or one before 1970
              "\"example.org\",\"u\",\"pw\",,\"\",\"{guid}\",,,\r\n");
    // Every row its own guid.
    std::smatch first;
    ASSERT_TRUE(std::regex_search(text, first, guid));
    EXPECT_EQ(text.find(first.str(), first.position() + 1), std::string::npos);
}

// ---- round trips: writer, then the reader of that format ----

// What each format carries back, written here as data and not taken from the format table
// (whose lost fields and mail place are what the export window tells the user, and must
// agree with this). Lost fields come back empty, except the title, which an import without
// one makes from the web site's host.
enum class Dates { Lost, Valid, ValidFrom1970 };
struct Carried {
    Format format;
    bool title, mail, genre;
    Dates dates;
    MailPlace mailPlace;
    bool webTrimmed = false; // spaces at the ends of the web address are lost
    bool grouped = false;    // entries come back group by group, not in the order written
    bool note = true;        // the entry's note, beside the mail note
    bool otp = true;         // the one-time password's URI
};

const Carried kCarried[] = {
    // Bitwarden's JSON carries all eight fields (the mail address in the notes), valid dates
    // only.
    {Format::BitwardenJson, true, true, true, Dates::Valid, MailPlace::Notes},
    // Bitwarden's CSV has no dates. Its addresses are a list, trimmed (an address with a comma
    // would come back split).
    {Format::Bitwarden, true, true, true, Dates::Lost, MailPlace::Notes, true},
    // Chrome: no genre, no dates, no one-time password.
    {Format::Chrome, true, true, false, Dates::Lost, MailPlace::Notes, false, false, true, false},
    // Firefox: no title, mail address, genre, note or one-time password; dates as times from
    // 1970.
    {Format::Firefox, false, false, false, Dates::ValidFrom1970, MailPlace::Lost, false, false,
     false, false},
    // KeePassXC's CSV and KeePass's XML: everything, the mail address in the notes. The XML
    // holds its entries in their groups.
    {Format::KeePassXC, true, true, true, Dates::Valid, MailPlace::Notes},
    {Format::KeePassXml, true, true, true, Dates::Valid, MailPlace::Notes, false, true},
};

ExportEntry withExtras(ExportEntry e, std::string note, std::string otp) {
    e.note = std::move(note);
    e.otp = std::move(otp);
    return e;
}

// The fields hold no line breaks (notes do); everything else that text can hold is here.
std::vector<ExportEntry> roundTripEntries() {
    return {
        withExtras({"銀行", "taro", "pa,ss\"1", "https://bank.example.jp/login", "taro@example.jp",
                    "金融", "2023/01/02", "2024/03/05"},
                   "口座番号は別紙\r\n\n\"二行目\", <&>\n",
                   "otpauth://totp/%E9%8A%80%E8%A1%8C?secret=JBSWY3DP&algorithm=SHA1&digits=6&"
                   "period=30"),
        {" 前後に空白 ", " 山田 太郎 ", " p w ", " https://shop.example.jp/a?b=1&c=2 ",
         " m@example.jp ", " 仕事/社内/経理 ", "2024/02/29", "1970/01/02"},
        withExtras({"引用符\"と,コンマ", "\"quoted\"", "\"", "https://[2001:db8::1]:8443/", "",
                    "趣味", "2023/02/30", "昨日"},
                   "",
                   "otpauth://totp/x?secret=KRUGS4ZAOJUWO2DU&algorithm=SHA512&digits=8&period=60"),
        // A note that reads like a mail note, of an entry without a mail address.
        withExtras({"メモ", "", "", "", "", "", "", ""}, "メールアドレス: 本文の行\n次の行", ""),
        {"タブ\tと記号 <&>'", "a\tb", "\\x\\", "ftp://files.example.jp", "a@b", "/先頭/", "",
         "1969/12/31"},
    };
}

// The date as it comes back: valid ones only, and where the format has Unix times, none
// before 1970.
std::string dateBack(const std::string& date, Dates dates) {
    const bool kept =
        dates != Dates::Lost && dayOf(date) && (dates == Dates::Valid || date >= "1970/01/01");
    return kept ? date : "";
}

// Every format the program writes is in the table above, once.
TEST(ExportRoundTrip, TheTableHoldsEveryWrittenFormat) {
    std::vector<Format> written, listed;
    for (const FormatInfo& info : allFormats())
        if (info.writable()) written.push_back(info.id);
    for (const Carried& c : kCarried)
        listed.push_back(c.format);
    std::sort(written.begin(), written.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, written);
}

TEST(ExportRoundTrip, EachFormatGivesBackWhatItCarries) {
    const std::vector<ExportEntry> entries = roundTripEntries();
    // Dates are written as times and read back as the local date: the same date, east or
    // west of UTC.
    for (const char* zone : {"UTC0", "JST-9", "EST5EDT", "HST10", "NZST-12NZDT"})
        for (const Carried& format : kCarried) {
            SCOPED_TRACE(std::string(formatName(format.format)) + " in " + zone);
            const ScopedTimeZone local(zone);
            ImportedFile back = readImportFile(exportEntries(format.format, entries));
            EXPECT_EQ(back.format, format.format);
            ASSERT_EQ(back.entries.size(), entries.size());
            std::vector<ImportedEntry> expectedEntries;
            for (std::size_t k = 0; k < entries.size(); ++k) {
                const ExportEntry& in = entries[k];
                ImportedEntry expected;
                expected.title = format.title ? in.title : hostOf(in.web);
                expected.login = in.login;
                expected.password = in.password;
                expected.web = format.webTrimmed ? trimmed(in.web) : in.web;
                if (format.mail) expected.mail = in.mail;
                if (format.genre) {
                    expected.genre = in.genre;
                    expected.genreLast = in.genre.substr(in.genre.rfind('/') + 1);
                }
                expected.registered = dateBack(in.registered, format.dates);
                expected.updated = dateBack(in.updated, format.dates);
                if (format.note && !in.note.empty()) {
                    expected.note = in.note;
                    expected.notCarried.emplace_back("notes");
                }
                if (format.otp && !in.otp.empty()) {
                    expected.otp = in.otp;
                    expected.notCarried.emplace_back("TOTP");
                }
                expectedEntries.push_back(std::move(expected));
            }
            if (format.grouped) {
                const auto byPassword = [](const ImportedEntry& a, const ImportedEntry& b) {
                    return a.password < b.password; // every entry's is its own
                };
                std::sort(expectedEntries.begin(), expectedEntries.end(), byPassword);
                std::sort(back.entries.begin(), back.entries.end(), byPassword);
            }
            for (std::size_t k = 0; k < entries.size(); ++k)
                EXPECT_EQ(back.entries[k], expectedEntries[k]) << "entry " << k;
        }
}

// The format table tells the export window (and the count of dates left out) what a format
// loses and where the mail address goes: the same as what the files give back.
TEST(ExportRoundTrip, TheFormatTableSaysWhatEachFormatLoses) {
    for (const Carried& c : kCarried) {
        SCOPED_TRACE(formatName(c.format));
        std::vector<int> lost;
        if (!c.title) lost.push_back(FieldTitle);
        if (!c.mail) lost.push_back(FieldMail);
        if (!c.genre) lost.push_back(FieldGenre);
        if (c.dates == Dates::Lost) {
            lost.push_back(FieldRegistered);
            lost.push_back(FieldUpdated);
        }
        if (!c.note) lost.push_back(LostNote);
        if (!c.otp) lost.push_back(LostOtp);
        std::vector<int> told = formatInfo(c.format).lostFields;
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, lost);
        EXPECT_EQ(formatInfo(c.format).mail, c.mailPlace);
    }
}

// Text from the program is UTF-8 by then; the CSV writers' files are recognised by their header
// rows whatever the entries hold, and an export of no entries is read as no entries.
TEST(ExportRoundTrip, EmptyExportsReadBack) {
    EXPECT_TRUE(readImportCsv(writeBitwardenCsv({})).entries.empty());
    EXPECT_EQ(readImportCsv(writeBitwardenCsv({})).format, Format::Bitwarden);
    EXPECT_EQ(readImportCsv(writeChromeCsv({})).format, Format::Chrome);
    EXPECT_EQ(readImportCsv(writeFirefoxCsv({})).format, Format::Firefox);
    EXPECT_TRUE(readBitwardenJson(writeBitwardenJson({})).entries.empty());
}

} // namespace

TEST(ExportEntries, TakeTheLinesOfTheGenreAsUtf8) {
    EntryLines lines({cp932::fromUtf8("銀行,taro,pw,https://bank.example.jp,t@example.jp,金融,"
                                      "2023/01/02,2024/03/05"),
                      cp932::fromUtf8("店,jiro,pw2,,,買い物,,")});
    // A sealed vault's entry: the exact values stand for the line's fields, and the note and
    // the code go along.
    const StoredEntry sealed =
        storeEntry({"猫🐱", "neko", "a,b\tc", "", "", "買い物", "2024/01/01", "2024/01/02"},
                   "メモ\n二行目", "otpauth://totp/x?secret=JBSWY3DP");
    lines.push_back(sealed.line, sealed.extras);
    const std::vector<ExportEntry> all = exportEntriesOf(lines);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], (ExportEntry{"銀行", "taro", "pw", "https://bank.example.jp", "t@example.jp",
                                   "金融", "2023/01/02", "2024/03/05"}));
    EXPECT_EQ(all[2],
              withExtras({"猫🐱", "neko", "a,b\tc", "", "", "買い物", "2024/01/01", "2024/01/02"},
                         "メモ\n二行目", "otpauth://totp/x?secret=JBSWY3DP"));
    std::vector<ExportEntry> shop = exportEntriesOf(lines, cp932::fromUtf8("買い物"));
    ASSERT_EQ(shop.size(), 2u);
    EXPECT_EQ(shop[0].title, "店");
    EXPECT_EQ(shop[1].title, "猫🐱");
    wipe(shop);
    EXPECT_TRUE(shop.empty());
}

// A date that is not yyyy/mm/dd cannot be written as a time: the writers leave it out, and
// the count tells the user how many entries lost one, only for formats that carry dates.
TEST(ExportFormats, DatesThatAreNotDatesAreCounted) {
    ExportEntry good{"a", "u", "p", "https://a.example", "", "", "2024/01/02", "2024/03/04"};
    ExportEntry typed = good;
    typed.updated = "先月";
    ExportEntry impossible = good;
    impossible.registered = "2024/02/30";
    ExportEntry empty = good;
    empty.registered = empty.updated = "";
    const std::vector<ExportEntry> entries = {good, typed, impossible, empty};
    const std::pair<Format, std::size_t> cases[] = {
        {Format::Chrome, 0},        {Format::Firefox, 2},   {Format::Bitwarden, 0},
        {Format::BitwardenJson, 2}, {Format::KeePassXC, 2}, {Format::KeePassXml, 2},
    };
    for (const auto& [format, count] : cases) {
        SCOPED_TRACE(formatName(format));
        EXPECT_EQ(datesNotWritten(format, entries), count);
    }
}
