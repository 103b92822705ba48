#include "core/import/ImportFile.h"

#include "TimeZone.h"

#include <gtest/gtest.h>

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
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(dateOfIso(c.time), c.date) << c.time;

    const ScopedTimeZone newYork("EST5");
    EXPECT_EQ(dateOfIso("2024-03-05T03:00:00Z"), "2024/03/04");
    EXPECT_EQ(dateOfIso("2024-03-05T03:00:00"), "2024/03/05");
    EXPECT_EQ(dateOfIso("0001-01-01T00:00:00Z"), "");
}

} // namespace
