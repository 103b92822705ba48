// The .xlsx writer: what a written workbook holds (read back with unzip), the file's name and
// mode, where its parts are staged, and that a refused or failed workbook leaves nothing.

#include "core/sheet/XlsxWriter.h"

#include "core/sheet/SheetLimits.h"
#include "core/sheet/Workbook.h"

#include "TestFiles.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// One part of an .xlsx file (a zip archive), as text.
std::string xlsxPart(const fs::path& file, const std::string& part) {
    const std::string command = "unzip -p " + shellQuoted(file) + " '" + part + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The style index of a cell in a sheet's XML; -1 when the cell is not there.
int styleOf(const std::string& sheetXml, const std::string& cell) {
    std::smatch m;
    const std::regex pattern("<c r=\"" + cell + "\"(?: s=\"([0-9]+)\")?");
    if (!std::regex_search(sheetXml, m, pattern)) return -1;
    return m[1].matched ? std::stoi(m[1].str()) : 0;
}

// The names made in a folder from now on (inotify), until read.
class Watch {
public:
    explicit Watch(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    }
    ~Watch() { ::close(fd_); }
    std::vector<std::string> made() {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) names.emplace_back(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int fd_;
};

// A table of 3 rows by 3 columns: a title row, then the entries.
worksheet::Workbook smallBook() {
    worksheet::Workbook book;
    book.cells = {
        {"Title", "Login", "Password"},
        {"Bank", "", " pw <&> 1 "},
        {"ﾊﾟｽﾜｰﾄﾞ 日本語", "alice", "\U0001F600"},
    };
    return book;
}

class XlsxWriterTest : public testing::Test {
protected:
    fs::path folder() const { return dir / "run"; }
    void SetUp() override { fs::create_directories(folder()); }

    TempDir dir;
};

} // namespace

// Everything the description says reaches the sheet: its name, the cells from the first cell
// on (text exactly as it stands), the widths, the font, the fills, the borders, the page
// header and orientation, the selected cell.
TEST_F(XlsxWriterTest, WritesTheDescribedWorkbook) {
    worksheet::Workbook book = smallBook();
    book.sheetName = "パスワード一覧";
    book.row = 2;
    book.column = 27; // AA
    book.widths = {6.8, 0, 12};
    book.font = {"MS UI Gothic", 9, 0x336699, true, true, true, true};
    book.fill = 0x0000FF;
    book.titleFill = 0xFF0000;
    book.border = worksheet::Border::Thick;
    book.borderColour = 0x808080;
    book.orientation = worksheet::Orientation::Landscape;
    book.centreHeader = "&A";

    const fs::path file = worksheet::writeXlsx(book, folder(), "Book1");
    EXPECT_EQ(file, folder() / "Book1.xlsx");
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"Book1.xlsx"});
    EXPECT_EQ(modeOf(file), 0600u);

    EXPECT_TRUE(has(xlsxPart(file, "xl/workbook.xml"), "name=\"パスワード一覧\""));
    const std::string strings = xlsxPart(file, "xl/sharedStrings.xml");
    for (const char* text : {">Title<", ">Password<", ">ﾊﾟｽﾜｰﾄﾞ 日本語<", ">alice<",
                             "<t xml:space=\"preserve\"> pw &lt;&amp;&gt; 1 </t>", "\U0001F600"})
        EXPECT_TRUE(has(strings, text)) << text;

    const std::string sheet = xlsxPart(file, "xl/worksheets/sheet1.xml");
    // The table from AA2 to AC4; the empty cell is there for its fill and border.
    for (const char* cell : {"AA2", "AC2", "AB3", "AC4"})
        EXPECT_GE(styleOf(sheet, cell), 0) << cell;
    for (const char* cell : {"A1", "Z2", "AA1", "AD2", "AA5"})
        EXPECT_EQ(styleOf(sheet, cell), -1) << cell;
    // The title row in a style of its own.
    EXPECT_EQ(styleOf(sheet, "AA2"), styleOf(sheet, "AC2"));
    EXPECT_EQ(styleOf(sheet, "AB3"), styleOf(sheet, "AC4"));
    EXPECT_NE(styleOf(sheet, "AA2"), styleOf(sheet, "AA3"));
    EXPECT_TRUE(has(sheet, "<selection activeCell=\"AA2\" sqref=\"AA2\"/>"));
    EXPECT_TRUE(has(sheet, "<oddHeader>&amp;C&amp;A</oddHeader>"));
    EXPECT_TRUE(has(sheet, "orientation=\"landscape\""));
    // Widths of AA and AC (the library adds its padding); AB keeps the default.
    std::smatch m;
    std::vector<std::pair<int, double>> widths;
    for (auto at = sheet.cbegin();
         std::regex_search(at, sheet.cend(), m,
                           std::regex("<col min=\"([0-9]+)\" max=\"\\1\" width=\"([0-9.]+)\""));
         at = m.suffix().first)
        widths.emplace_back(std::stoi(m[1].str()), std::stod(m[2].str()));
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[0].first, 27);
    EXPECT_NEAR(widths[0].second, 6.8, 1.0);
    EXPECT_EQ(widths[1].first, 29);
    EXPECT_NEAR(widths[1].second, 12, 1.0);

    const std::string styles = xlsxPart(file, "xl/styles.xml");
    for (const char* piece :
         {"<b/>", "<i/>", "<strike/>", "<u/>", "<sz val=\"9\"/>", "<color rgb=\"FF336699\"/>",
          "<name val=\"MS UI Gothic\"/>", "<fgColor rgb=\"FF0000FF\"/>",
          "<fgColor rgb=\"FFFF0000\"/>", "style=\"thick\"", "<color rgb=\"FF808080\"/>"})
        EXPECT_TRUE(has(styles, piece)) << piece;
}

// With nothing but cells: the sheet's default name, no header, portrait, default widths, and
// an empty cell is not written at all.
TEST_F(XlsxWriterTest, APlainTable) {
    const fs::path file = worksheet::writeXlsx(smallBook(), folder(), "Book1");
    EXPECT_TRUE(has(xlsxPart(file, "xl/workbook.xml"), "name=\"Sheet1\""));
    const std::string sheet = xlsxPart(file, "xl/worksheets/sheet1.xml");
    EXPECT_GE(styleOf(sheet, "A1"), 0);
    EXPECT_GE(styleOf(sheet, "C3"), 0);
    EXPECT_EQ(styleOf(sheet, "B2"), -1);
    EXPECT_FALSE(has(sheet, "<headerFooter"));
    EXPECT_FALSE(has(sheet, "<col "));
    EXPECT_TRUE(has(sheet, "orientation=\"portrait\""));
    EXPECT_FALSE(has(xlsxPart(file, "xl/styles.xml"), "<fgColor"));
}

// Every workbook gets a file of its own: a name taken (by an earlier one, or by a file that
// is not the writer's) gets " (2)", " (3)", ..., and what was there stays as it was.
TEST_F(XlsxWriterTest, ANameTakenGetsANumber) {
    worksheet::Workbook book = smallBook();
    EXPECT_EQ(worksheet::writeXlsx(book, folder(), "Book1"), folder() / "Book1.xlsx");
    book.cells[0][0] = "second";
    EXPECT_EQ(worksheet::writeXlsx(book, folder(), "Book1"), folder() / "Book1 (2).xlsx");
    writeBytes(folder() / "Book1 (3).xlsx", "theirs");
    book.cells[0][0] = "fourth";
    EXPECT_EQ(worksheet::writeXlsx(book, folder(), "Book1"), folder() / "Book1 (4).xlsx");

    EXPECT_TRUE(has(xlsxPart(folder() / "Book1.xlsx", "xl/sharedStrings.xml"), ">Title<"));
    EXPECT_TRUE(has(xlsxPart(folder() / "Book1 (2).xlsx", "xl/sharedStrings.xml"), ">second<"));
    EXPECT_EQ(readBytes(folder() / "Book1 (3).xlsx"), "theirs");
    EXPECT_TRUE(has(xlsxPart(folder() / "Book1 (4).xlsx", "xl/sharedStrings.xml"), ">fourth<"));
}

// What a sheet cannot hold is refused before anything is made in the folder.
TEST_F(XlsxWriterTest, RefusesBeforeMakingAnything) {
    struct Case {
        const char* what;
        void (*change)(worksheet::Workbook&);
    } cases[] = {
        {"a cell too long",
         [](worksheet::Workbook& b) { b.cells[1][1] = std::string(32768, 'a'); }},
        {"beyond the last row", [](worksheet::Workbook& b) { b.row = worksheet::MaxRows - 1; }},
        {"beyond column XFD", [](worksheet::Workbook& b) { b.column = worksheet::MaxColumns; }},
        {"a sheet name with a slash", [](worksheet::Workbook& b) { b.sheetName = "a/b"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        worksheet::Workbook book = smallBook();
        c.change(book);
        Watch watch(folder());
        EXPECT_THROW(worksheet::writeXlsx(book, folder(), "Book1"), worksheet::Refused);
        EXPECT_EQ(watch.made(), std::vector<std::string>{});
        EXPECT_EQ(namesIn(folder()), std::vector<std::string>{});
    }
}

// A workbook that cannot be written (the disk full on the way, no folder) leaves no file.
TEST_F(XlsxWriterTest, AFailedWriteLeavesNoFile) {
    worksheet::Workbook book = smallBook();
    for (int r = 0; r < 2000; ++r)
        book.cells.push_back({"row " + std::to_string(r), "password " + std::to_string(r * 7919)});
    {
        FileSizeLimit full(2000);
        EXPECT_THROW(worksheet::writeXlsx(book, folder(), "Book1"), worksheet::WriteError);
    }
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{});
    EXPECT_THROW(worksheet::writeXlsx(book, dir / "missing", "Book1"), worksheet::WriteError);
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// The parts of a workbook are staged in files of its own folder (the user's private runtime
// folder), never in the system's temporary folder, which is on disk: nothing is made in
// TMPDIR (or TMP) while it is written, and everything made beside it is gone after.
TEST_F(XlsxWriterTest, StagesTheWorkbookInItsOwnFolder) {
    const fs::path temporary = dir / "tmp";
    fs::create_directories(temporary);
    const ScopedEnv tmpdir("TMPDIR", temporary.string());
    const ScopedEnv tmp("TMP", temporary.string());
    Watch inTemporary(temporary), inFolder(folder());

    worksheet::Workbook book;
    book.cells = {{"secret"}};
    worksheet::writeXlsx(book, folder(), "Book1");

    EXPECT_EQ(inTemporary.made(), std::vector<std::string>{});
    EXPECT_EQ(namesIn(temporary), std::vector<std::string>{});
    const std::vector<std::string> staged = inFolder.made();
    EXPECT_GT(staged.size(), 1u); // the parts, then the workbook
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"Book1.xlsx"});
    EXPECT_TRUE(has(xlsxPart(folder() / "Book1.xlsx", "xl/sharedStrings.xml"), "secret"));
}
