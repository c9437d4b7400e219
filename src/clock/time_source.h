// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program learns the time: the local date and time of day, a
// monotonic millisecond counter and a short sleep. Tests substitute a settable clock.
#pragma once
#include <cstdint>

struct LocalDateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 1; // 1 Monday … 7 Sunday

    // The time of day as a fraction of a day, rounded to the millisecond.
    double timeOfDay() const
    {
        return ((hour * 3600 + minute * 60 + second) * 1000 + millisecond) / 86400000.0;
    }
};

class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual LocalDateTime now() const = 0;
    virtual std::uint32_t tickCount() const = 0; // milliseconds, wraps around
    virtual void sleep(int milliseconds) = 0;
};

// The real clock of the machine.
TimeSource& SystemTimeSource();
