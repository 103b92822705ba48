// A real peer: keepassxc-cli imports the file writeKeePassXml writes into a new database and
// exports that database again as CSV and as XML; both read back as the entries written.

#include "core/import/KeePass.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
    const std::optional<fs::path> cli = findInPath("keepassxc-cli");
    ASSERT_TRUE(cli) << "keepassxc-cli is missing: install the Debian package keepassxc "
                        "(./test installs it).";
    TempDir dir;
    std::vector<ExportEntry> written = entries();
    written.push_back(Undated);
    writeBytes(dir / "vaultrix.xml", writeKeePassXml(written));

    // A database with a key file and no password, so that nothing is asked for.
    const std::string run = "QT_QPA_PLATFORM=offscreen TZ=UTC " + shellQuoted(*cli);
    const std::string open = " -q -k " + shellQuoted(dir / "key.keyx") + " --no-password " +
                             shellQuoted(dir / "new.kdbx") + " </dev/null";
    const std::string log = " 2>" + shellQuoted(dir / "log.txt");
    ASSERT_EQ(runShell(run + " import -q --set-key-file " + shellQuoted(dir / "key.keyx") + " " +
                       shellQuoted(dir / "vaultrix.xml") + " " + shellQuoted(dir / "new.kdbx") +
                       " </dev/null >" + shellQuoted(dir / "import.txt") + log),
              0)
        << readBytes(dir / "import.txt") << readBytes(dir / "log.txt");

    ASSERT_EQ(runShell(run + " export -f csv" + open + " >" + shellQuoted(dir / "out.csv") + log),
              0)
        << readBytes(dir / "log.txt");
    const ImportedFile csv = readImportCsv(readBytes(dir / "out.csv"));
    EXPECT_EQ(csv.format, Format::KeePassXC);
    expectSameEntries(csv.entries, "KeePassXC's CSV", false);

    ASSERT_EQ(runShell(run + " export -f xml" + open + " >" + shellQuoted(dir / "out.xml") + log),
              0)
        << readBytes(dir / "log.txt");
    expectSameEntries(readKeePassXml(readBytes(dir / "out.xml")).entries, "KeePassXC's XML", true);
}

} // namespace
