#pragma once

#include <cstdint>
#include <string>

// The system clock as the program needs it.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since midnight, Coordinated Universal Time (0 to 86,399,999).
    virtual std::uint32_t millisecondsSinceMidnightUtc() const = 0;
    // Today's local date as "yyyy/mm/dd".
    virtual std::string today() const = 0;
};
