// SPDX-License-Identifier: GPL-3.0-or-later
// A clock for tests: it stands still until the test sets or advances it, and sleeping
// advances it instead of waiting, so a lock-out of 500 ms or a whole day of ticks runs
// in no real time at all. Local time is plain civil time (no time zone, no DST).
#pragma once
#include "clock/time_source.h"

#include <chrono>
#include <cstdint>

class FakeTimeSource final : public TimeSource {
public:
    // Starts at midnight of Friday 15 December 2023 unless told otherwise.
    FakeTimeSource() { setDate(2023, 12, 15); }

    LocalDateTime now() const override
    {
        using namespace std::chrono;
        const sys_days day{days{floorDiv(msSinceEpoch_, kMsPerDay)}};
        const year_month_day ymd{day};
        const std::int64_t ms = msSinceEpoch_ - day.time_since_epoch().count() * kMsPerDay;
        LocalDateTime d;
        d.year = static_cast<int>(ymd.year());
        d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
        d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
        d.hour = static_cast<int>(ms / 3'600'000);
        d.minute = static_cast<int>(ms / 60'000 % 60);
        d.second = static_cast<int>(ms / 1000 % 60);
        d.millisecond = static_cast<int>(ms % 1000);
        d.dayOfWeek = static_cast<int>(weekday{day}.iso_encoding());
        return d;
    }

    // Moves with the local time, also when it is set; starts wherever setTickCount put
    // it, and wraps.
    std::uint32_t tickCount() const override
    {
        return static_cast<std::uint32_t>(tickBase_ + static_cast<std::uint64_t>(msSinceEpoch_ - tickEpoch_));
    }

    void sleep(int milliseconds) override
    {
        ++sleepCalls_;
        sleptMs_ += milliseconds;
        advance(milliseconds);
    }

    // Keeps the time of day, changes the date.
    void setDate(int year, int month, int day)
    {
        const std::int64_t timeOfDay = msSinceEpoch_ - floorDiv(msSinceEpoch_, kMsPerDay) * kMsPerDay;
        setMsSinceEpoch(daysSinceEpoch(year, month, day) * kMsPerDay + timeOfDay);
    }

    // Keeps the date, changes the time of day.
    void setTime(int hour, int minute, int second = 0, int millisecond = 0)
    {
        const std::int64_t midnight = floorDiv(msSinceEpoch_, kMsPerDay) * kMsPerDay;
        setMsSinceEpoch(midnight + ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond);
    }

    void advance(std::int64_t milliseconds) { msSinceEpoch_ += milliseconds; }
    void advanceSeconds(std::int64_t seconds) { advance(seconds * 1000); }

    // The next reading of the millisecond counter, for example just below its wrap-around.
    void setTickCount(std::uint32_t value)
    {
        tickBase_ = value;
        tickEpoch_ = msSinceEpoch_;
    }

    // Milliseconds since midnight of the current day.
    std::int64_t msOfDay() const { return msSinceEpoch_ - floorDiv(msSinceEpoch_, kMsPerDay) * kMsPerDay; }

    int sleepCalls() const { return sleepCalls_; }
    std::int64_t sleptMilliseconds() const { return sleptMs_; }

private:
    static constexpr std::int64_t kMsPerDay = 86'400'000;

    static std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

    static std::int64_t daysSinceEpoch(int year, int month, int day)
    {
        using namespace std::chrono;
        const sys_days d{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                         std::chrono::day{static_cast<unsigned>(day)}};
        return d.time_since_epoch().count();
    }

    // The counter follows the clock: setting a later time means that much time passed.
    void setMsSinceEpoch(std::int64_t value) { msSinceEpoch_ = value; }

    std::int64_t msSinceEpoch_ = 0;
    std::int64_t tickEpoch_ = 0;
    std::uint64_t tickBase_ = 1000;
    int sleepCalls_ = 0;
    std::int64_t sleptMs_ = 0;
};
