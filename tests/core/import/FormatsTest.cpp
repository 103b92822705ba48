#include "core/import/Formats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace imports;

namespace {

// Every format has one entry, with what its kind needs: the windows and the readers find a
// format only through the table.
TEST(FormatTable, EveryFormatHasOneCompleteEntry) {
    std::set<Format> seen;
    for (const FormatInfo& info : allFormats()) {
        SCOPED_TRACE(info.name);
        EXPECT_TRUE(seen.insert(info.id).second) << "listed twice";
        EXPECT_EQ(&formatInfo(info.id), &info);
        EXPECT_FALSE(info.name.empty());
        if (info.isCsv()) {
            EXPECT_NE(info.mapRow, nullptr);
            EXPECT_EQ(info.columns.keys.size(), 3u); // title or address, user name, password
        } else {
            EXPECT_EQ(info.mapRow, nullptr);
        }
        if (info.writable()) {
            EXPECT_FALSE(info.exportName.empty());
            EXPECT_FALSE(info.suffix.empty());
        }
    }
    for (int f = 0; f <= static_cast<int>(Format::GenericCsv); ++f)
        EXPECT_TRUE(seen.contains(static_cast<Format>(f))) << "format " << f << " has no entry";
}

// The first column of the README's tables names every format as the windows do.
TEST(FormatTable, TheReadmeNamesEveryFormat) {
    std::ifstream in(README_FILE);
    ASSERT_TRUE(in) << README_FILE;
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    for (const FormatInfo& info : allFormats()) {
        EXPECT_NE(readme.find("\n| " + std::string(info.name) + " |"), std::string::npos)
            << "reading table: " << info.name;
        if (info.writable()) {
            EXPECT_NE(readme.find("\n| " + std::string(info.exportName) + " |"), std::string::npos)
                << "writing table: " << info.exportName;
        }
    }
}

} // namespace
