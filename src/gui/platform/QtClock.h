/*
 * Clock that reads the local date and current time through Qt.
 */
#pragma once

#include "gui/platform/Clock.h"

class QtClock : public Clock {
public:
    std::string today() const override;
    std::int64_t now() const override;
};
