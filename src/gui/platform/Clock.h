#pragma once

#include <cstdint>
#include <string>

// The system clock as the program needs it.
class Clock {
public:
    virtual ~Clock() = default;
    // Today's local date as "yyyy/mm/dd".
    virtual std::string today() const = 0;
    // Seconds since 1970-01-01 UTC, for the one-time codes.
    virtual std::int64_t now() const = 0;
};
