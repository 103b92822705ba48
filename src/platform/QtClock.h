/*
 * Declares the Qt implementation of Clock, with no state of its own.
 */
#pragma once

#include "platform/Clock.h"

class QtClock : public Clock {
public:
    std::uint32_t millisecondsSinceMidnightUtc() const override;
    std::string today() const override;
};
