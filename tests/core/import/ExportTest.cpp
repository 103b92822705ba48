#include "core/import/Export.h"
#include "core/import/Bitwarden.h"
#include "core/import/BrowserExport.h"
#include "core/import/Formats.h"
#include "core/text/Cp932.h"

#include "ImportedEntryPrint.h"
#include "TimeZone.h"

#include <gtest/gtest.h>

#include <functional>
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
    for (const char* text : {"2023/02/29", "2024/13/01", "2024/00/10", "2024-03-05", "2024/3/5",
                             " 2024/03/05", "2024/03/05 ", "２０２４/03/05", "昨日", "",
                             "0000/01/01"})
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

TEST(BrowserExport, ChromeColumns) {
    const std::vector<ExportEntry> entries = {
        {"銀行", "taro", "pa,ss", "https://bank.example.jp", "taro@example.jp", "金融",
         "2023/01/02", "2024/03/05"},
        {"店", "jiro", "pw", "", "", "", "", ""},
    };
    EXPECT_EQ(writeChromeCsv(entries), "name,url,username,password,note\r\n"
                                       "銀行,https://bank.example.jp,taro,\"pa,ss\","
                                       "メールアドレス: taro@example.jp\r\n"
                                       "店,,jiro,pw,\r\n");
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

// What each format carries back. Lost fields come back empty, except the title, which an
// import without one makes from the web site's host.
enum class Dates { Lost, Valid, ValidFrom1970 };
struct Carried {
    bool title, mail, genre;
    Dates dates;
    bool webTrimmed = false; // spaces at the ends of the web address are lost
};

struct RoundTrip {
    const char* name;
    std::function<std::string(const std::vector<ExportEntry>&)> write;
    std::function<std::vector<ImportedEntry>(const std::string&)> read;
    Carried carried;
};

std::vector<ImportedEntry> readCsvEntries(const std::string& text) {
    return readImportCsv(text).entries;
}

// The entries hold no line breaks; everything else that text can hold is here.
std::vector<ExportEntry> roundTripEntries() {
    return {
        {"銀行", "taro", "pa,ss\"1", "https://bank.example.jp/login", "taro@example.jp", "金融",
         "2023/01/02", "2024/03/05"},
        {" 前後に空白 ", " 山田 太郎 ", " p w ", " https://shop.example.jp/a?b=1&c=2 ",
         " m@example.jp ", " 仕事/社内/経理 ", "2024/02/29", "1970/01/02"},
        {"引用符\"と,コンマ", "\"quoted\"", "\"", "https://[2001:db8::1]:8443/", "", "趣味",
         "2023/02/30", "昨日"},
        {"メモ", "", "", "", "", "", "", ""},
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

TEST(ExportRoundTrip, EachFormatGivesBackWhatItCarries) {
    const RoundTrip formats[] = {
        // Bitwarden's JSON carries all eight fields (the mail address in the notes), valid
        // dates only.
        {"Bitwarden JSON",
         writeBitwardenJson,
         [](std::string_view text) { return readBitwardenJson(text).entries; },
         {true, true, true, Dates::Valid}},
        // Bitwarden's CSV has no dates. Its addresses are a list, trimmed (an address with a
        // comma would come back split).
        {"Bitwarden CSV", writeBitwardenCsv, readCsvEntries, {true, true, true, Dates::Lost, true}},
        // Chrome: no genre, no dates.
        {"Chrome", writeChromeCsv, readCsvEntries, {true, true, false, Dates::Lost}},
        // Firefox: no title, mail address or genre; dates as times from 1970.
        {"Firefox", writeFirefoxCsv, readCsvEntries, {false, false, false, Dates::ValidFrom1970}},
    };
    const std::vector<ExportEntry> entries = roundTripEntries();
    // Dates are written as times and read back as the local date: the same date, east or
    // west of UTC.
    for (const char* zone : {"UTC0", "JST-9", "EST5EDT", "HST10", "NZST-12NZDT"})
        for (const RoundTrip& format : formats) {
            SCOPED_TRACE(std::string(format.name) + " in " + zone);
            const ScopedTimeZone local(zone);
            const std::vector<ImportedEntry> back = format.read(format.write(entries));
            ASSERT_EQ(back.size(), entries.size());
            for (std::size_t k = 0; k < entries.size(); ++k) {
                const ExportEntry& in = entries[k];
                ImportedEntry expected;
                expected.title = format.carried.title ? in.title : hostOf(in.web);
                expected.login = in.login;
                expected.password = in.password;
                expected.web = format.carried.webTrimmed ? trimmed(in.web) : in.web;
                if (format.carried.mail) expected.mail = in.mail;
                if (format.carried.genre) {
                    expected.genre = in.genre;
                    expected.genreLast = in.genre.substr(in.genre.rfind('/') + 1);
                }
                expected.registered = dateBack(in.registered, format.carried.dates);
                expected.updated = dateBack(in.updated, format.carried.dates);
                EXPECT_EQ(back[k], expected) << "entry " << k;
            }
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
    const EntryLines lines(
        {cp932::fromUtf8("銀行,taro,pw,https://bank.example.jp,t@example.jp,金融,"
                         "2023/01/02,2024/03/05"),
         cp932::fromUtf8("店,jiro,pw2,,,買い物,,")});
    const std::vector<ExportEntry> all = exportEntriesOf(lines);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], (ExportEntry{"銀行", "taro", "pw", "https://bank.example.jp", "t@example.jp",
                                   "金融", "2023/01/02", "2024/03/05"}));
    std::vector<ExportEntry> shop = exportEntriesOf(lines, cp932::fromUtf8("買い物"));
    ASSERT_EQ(shop.size(), 1u);
    EXPECT_EQ(shop[0].title, "店");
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
