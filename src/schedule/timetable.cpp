// SPDX-License-Identifier: GPL-3.0-or-later
#include "timetable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::int64_t DayFractionToMs(double dayFraction)
{
    return std::llround(dayFraction * 86'400'000.0);
}

bool IsScheduledTimeDue(double scheduled, const LocalDateTime& now)
{
    if (scheduled < 0.0)
        return false;
    const std::int64_t ms = DayFractionToMs(scheduled);
    return ms / 3'600'000 == now.hour && ms / 60'000 % 60 == now.minute && ms / 1000 % 60 == now.second;
}

int WholeSecondsBetween(double a, double b)
{
    return static_cast<int>(std::llabs(DayFractionToMs(a) - DayFractionToMs(b)) / 1000);
}

std::string CountDownDuration(int seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return text;
}

std::optional<std::string> CountDownText(const GameFields& g, bool gameTimerRunning, double nowOfDay)
{
    std::optional<int> remaining;
    const char* prefix = nullptr;
    if (g.Teban == kNoSide) {
        prefix = kStartCountDownPrefix;
        // An unset start (-1) is never later than now, so it counts nothing down.
        if (nowOfDay < g.TaikyokuStartTime)
            remaining = WholeSecondsBetween(nowOfDay, g.TaikyokuStartTime);
    } else if (!gameTimerRunning) {
        prefix = kRestartCountDownPrefix;
        for (const double restart : g.TaikyokuRestartTime) {
            if (restart > nowOfDay) {
                const int seconds = WholeSecondsBetween(nowOfDay, restart);
                if (!remaining || seconds < *remaining)
                    remaining = seconds;
            }
        }
    }
    if (!remaining)
        return std::nullopt;
    return prefix + CountDownDuration(*remaining);
}

std::optional<std::string> NextStopTimeText(const GameFields& g, double nowOfDay)
{
    double best = 1.1; // beyond any time of day
    for (const double stop : g.TaikyokuStopTime) {
        if (stop != kUnsetTime && nowOfDay < stop && stop < best)
            best = stop;
    }
    if (best >= 1.0)
        return std::nullopt;
    return kNextStopPrefix + CountDownDuration(static_cast<int>(DayFractionToMs(best) / 1000));
}
