// A real peer: keepassxc-cli imports the file writeKeePassXml writes into a new database and
// exports that database again as CSV and as XML; both read back as the entries written. The
// notes and one-time passwords written are the ones KeePassXC shows, codes included.

#include "core/import/KeePass.h"
#include "core/otp/Totp.h"

#include "KeePassXcCli.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>

using namespace imports;
namespace fs = std::filesystem;

namespace {

// The entries written.
std::vector<ExportEntry> entries() {
    return {
        {"銀行", "taro", "pa,ss\"1'", "https://bank.example.jp/login", "taro@example.jp", "金融",
         "2023/01/02", "2024/03/05"},
        {"<&> \"引用\" 'single'", "a&b", "<script>&amp;</script>", "https://x.example/?a=1&b=2", "",
         "仕事/社内/人事", "2024/02/29", "2024/02/29"},
        {"社内メール", "鈴木 一郎", "タブ\tと改行\nの値", "", "suzuki@example.co.jp", "仕事/社内",
         "1999/12/31", "2000/01/01"},
        {"絵文字 😀", "ユーザー", "ｶﾀｶﾅ〜－", "https://emoji.example", "", "", "2020/01/01",
         "2021/06/30"},
        // The CR reaches the database (its CSV export has it); KeePassXC's XML export writes it
        // as it is, and every XML reader takes that for a line break.
        {"CR", "", "a\rb", "", "", "", "2022/02/02", "2022/02/02"},
    };
}

// An entry whose dates are not dates: KeePassXC gives it the time of the import.
const ExportEntry Undated{"日付なし", "u", "p", "", "", "仕事", "昨日", ""};

std::map<std::string, ImportedEntry> byTitle(const std::vector<ImportedEntry>& read) {
    std::map<std::string, ImportedEntry> out;
    for (const ImportedEntry& e : read)
        out.emplace(e.title, e);
    return out;
}

// `crAsLf`: a CR in a value may come back as LF.
void expectSameEntries(const std::vector<ImportedEntry>& read, const char* how, bool crAsLf) {
    SCOPED_TRACE(how);
    const std::vector<ExportEntry> written = entries();
    ASSERT_EQ(read.size(), written.size() + 1);
    const auto got = byTitle(read);
    for (const ExportEntry& want : written) {
        SCOPED_TRACE(want.title);
        ASSERT_TRUE(got.count(want.title));
        const ImportedEntry& e = got.at(want.title);
        EXPECT_EQ(e.login, want.login);
        std::string password = want.password;
        if (crAsLf && e.password != password)
            std::replace(password.begin(), password.end(), '\r', '\n');
        EXPECT_EQ(e.password, password);
        EXPECT_EQ(e.web, want.web);
        EXPECT_EQ(e.mail, want.mail);
        EXPECT_EQ(e.genre, want.genre);
        EXPECT_EQ(e.registered, want.registered);
        EXPECT_EQ(e.updated, want.updated);
        EXPECT_TRUE(e.notCarried.empty()) << e.notCarried.front();
    }
    ASSERT_TRUE(got.count(Undated.title));
    const ImportedEntry& undated = got.at(Undated.title);
    EXPECT_EQ(undated.genre, Undated.genre);
    EXPECT_TRUE(dayOf(undated.registered)) << undated.registered;
    EXPECT_TRUE(dayOf(undated.updated)) << undated.updated;
}

TEST(KeePassXcCli, ImportsTheXmlExportAndExportsItAgain) {
    ASSERT_TRUE(findInPath("keepassxc-cli")) << kNoKeePassXcCli;
    TempDir dir;
    const KeePassXcCli cli{dir.path()};
    std::vector<ExportEntry> written = entries();
    written.push_back(Undated);
    writeBytes(dir / "vaultrix.xml", writeKeePassXml(written));
    ASSERT_EQ(cli.importXml(dir / "vaultrix.xml"), 0) << cli.out() << cli.log();

    ASSERT_EQ(cli("export -f csv" + cli.open()), 0) << cli.log();
    const ImportedFile csv = readImportCsv(cli.out());
    EXPECT_EQ(csv.format, Format::KeePassXC);
    expectSameEntries(csv.entries, "KeePassXC's CSV", false);

    ASSERT_EQ(cli("export -f xml" + cli.open()), 0) << cli.log();
    expectSameEntries(readKeePassXml(cli.out()).entries, "KeePassXC's XML", true);
}

TEST(KeePassXcCli, ShowsTheNotesAndCodesOfAnExport) {
    ASSERT_TRUE(findInPath("keepassxc-cli")) << kNoKeePassXcCli;
    TempDir dir;
    const KeePassXcCli cli{dir.path()};
    struct Case {
        const char* title;
        const char* note;
        totp::Secret secret;
    };
    const Case cases[] = {
        {"ワンタイム", "メモの一行目\n二行目 <&> \"引用\"", {"12345678901234567890"}},
        {"SHA256 8 桁 60 秒",
         "",
         {"12345678901234567890123456789012", totp::Algorithm::Sha256, 8, 60}},
    };
    std::vector<ExportEntry> written;
    for (const Case& c : cases) {
        ExportEntry e{c.title, "user", "pw",         "https://example.jp",
                      "",      "",     "2024/01/02", "2024/03/04"};
        e.note = c.note;
        e.otp = totp::uriOf(c.secret, c.title);
        written.push_back(e);
    }
    writeBytes(dir / "vaultrix.xml", writeKeePassXml(written));
    ASSERT_EQ(cli.importXml(dir / "vaultrix.xml"), 0) << cli.out() << cli.log();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The code of the moment, before and after: a new period may start in between.
        const std::string before = totp::code(c.secret, std::time(nullptr));
        ASSERT_EQ(cli("show --totp" + cli.open() + shellQuoted(c.title)), 0) << cli.log();
        const std::string after = totp::code(c.secret, std::time(nullptr));
        const std::string shown = cli.out();
        EXPECT_TRUE(shown == before + "\n" || shown == after + "\n")
            << shown << " is neither " << before << " nor " << after;

        ASSERT_EQ(cli("show -a Notes" + cli.open() + shellQuoted(c.title)), 0) << cli.log();
        EXPECT_EQ(cli.out(), std::string(c.note) + "\n");
    }

    // KeePassXC's own export gives them back: the note, and a URI of the same codes.
    ASSERT_EQ(cli("export -f csv" + cli.open()), 0) << cli.log();
    const ImportedFile csv = readImportCsv(cli.out());
    ASSERT_EQ(csv.entries.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const ImportedEntry& e = csv.entries[k];
        SCOPED_TRACE(c.title);
        EXPECT_EQ(e.title, c.title);
        EXPECT_EQ(e.note, c.note);
        EXPECT_EQ(totp::parse(e.otp), c.secret) << e.otp;
    }
}

} // namespace
