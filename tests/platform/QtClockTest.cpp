#include "platform/QtClock.h"

#include <gtest/gtest.h>

#include <chrono>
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

std::uint32_t utcMillisecondsSinceMidnight() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms % 86'400'000);
}

} // namespace

// The generator's seed is the UTC time of day; entry dates are the local date. Run far from
// UTC, so that a mix-up of the two shows for most of the day.
TEST(QtClock, SeedIsUtcAndDateIsLocal) {
    const char* old = std::getenv("TZ");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    for (const char* zone : {"XXX-13:30", "YYY+11"}) {
        setenv("TZ", zone, 1);
        tzset();
        QtClock clock;
        const std::uint32_t before = utcMillisecondsSinceMidnight();
        const std::uint32_t seed = clock.millisecondsSinceMidnightUtc();
        const std::uint32_t after = utcMillisecondsSinceMidnight();
        if (before <= after) { // not across midnight
            EXPECT_GE(seed, before) << zone;
            EXPECT_LE(seed, after) << zone;
        }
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
