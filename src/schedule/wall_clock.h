// SPDX-License-Identifier: GPL-3.0-or-later
// The date-and-time line at the top of the window and the day and night pictures of the
// two clock panels.
#pragma once
#include "clock/time_source.h"

#include <optional>
#include <string>

// "12/15(金) 9:05": month and day without leading zeros, the weekday as one kanji, then
// hours and two-digit minutes.
std::string NowLabelText(const LocalDateTime& now);

// Which set of panel pictures is on screen (the window's BackPictureMode).
inline constexpr int kDayPictures = 0;
inline constexpr int kNightPictures = 1;

// The set a window opening at `hour` shows: night before 6 o'clock and from 18 o'clock.
int StartUpPictureMode(int hour);

// The set to change to on a tick at `hour` while `currentMode` is shown: day pictures
// once it is 6 o'clock, night pictures once it is 18 o'clock; nothing otherwise.
std::optional<int> PictureModeChange(int hour, int currentMode);

// The picture file of a set below the program folder, number 0 or 1: "Data/Blue1.png",
// "Data/星空0.png".
std::string BackPictureFile(int mode, int number);
