#pragma once

#include <string>

// The system clock as the program needs it.
class Clock {
public:
    virtual ~Clock() = default;
    // Today's local date as "yyyy/mm/dd".
    virtual std::string today() const = 0;
};
