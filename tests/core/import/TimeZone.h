#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// The local time zone of the process (TZ) for the life of the object, then the one before.
// Zones are written in the POSIX form ("JST-9": 9 hours east of UTC, "EST5": 5 hours west),
// which needs no time zone files.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> old_;
};
