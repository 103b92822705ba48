#include "gui/platform/QtClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

std::string localDate(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &tm);
    return text;
}

} // namespace

// Entry dates are the local date, not the UTC one. Run far from UTC, so that a mix-up of the
// two shows for most of the day.
TEST(QtClock, DateIsLocal) {
    const char* old = std::getenv("TZ");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    for (const char* zone : {"XXX-13:30", "YYY+11"}) {
        setenv("TZ", zone, 1);
        tzset();
        QtClock clock;
        const std::time_t start = std::time(nullptr);
        const std::string today = clock.today();
        if (localDate(start) == localDate(std::time(nullptr))) {
            EXPECT_EQ(today, localDate(start)) << zone;
        }
        EXPECT_EQ(today.size(), 10u);
        EXPECT_EQ(today[4], '/');
        EXPECT_EQ(today[7], '/');
    }
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
