// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the timetable: when a scheduled time of day is due, and how long it
// is until the scheduled start or the next restart.
#pragma once
#include "clock/game_fields.h"
#include "clock/time_source.h"

#include <cstdint>
#include <optional>
#include <string>

// A day fraction in whole milliseconds, rounded to the nearest one.
std::int64_t DayFractionToMs(double dayFraction);

// A scheduled time is due on every tick whose hour, minute and second equal its own; the
// milliseconds do not count. An unset time (kUnsetTime) is never due.
bool IsScheduledTimeDue(double scheduled, const LocalDateTime& now);

// Whole seconds between two times of day, the remainder dropped: 0 during the last
// second before a set time.
int WholeSecondsBetween(double a, double b);

// "1:00:00", "0:59:59", "12:30:05": hours without a leading zero, then two-digit minutes
// and seconds.
std::string CountDownDuration(int seconds);

inline constexpr const char* kStartCountDownPrefix = "対局開始まで ";
inline constexpr const char* kRestartCountDownPrefix = "対局再開まで ";

// The countdown line for the clock's state, or nothing when the label is to be hidden:
// before the game, the time to a start time later today; while the game timer stands,
// the time to the nearest restart later today; while it runs, nothing.
std::optional<std::string> CountDownText(const GameFields& g, bool gameTimerRunning, double nowOfDay);

inline constexpr const char* kNextStopPrefix = "対局中断時刻: ";

// The line shown while the clock runs: the earliest interruption time still ahead today
// ("対局中断時刻: 15:00:00"; of two equal times the first), or nothing when none is left.
std::optional<std::string> NextStopTimeText(const GameFields& g, double nowOfDay);
