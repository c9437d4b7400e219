// SPDX-License-Identifier: GPL-3.0-or-later
#include "wall_clock.h"

#include <array>
#include <cstdio>

std::string NowLabelText(const LocalDateTime& now)
{
    static constexpr std::array<const char*, 7> kWeekdays{"月", "火", "水", "木", "金", "土", "日"};
    const int index = now.dayOfWeek >= 1 && now.dayOfWeek <= 7 ? now.dayOfWeek - 1 : 0;
    char text[40];
    std::snprintf(text, sizeof text, "%d/%d(%s) %d:%02d", now.month, now.day, kWeekdays[index], now.hour, now.minute);
    return text;
}

int StartUpPictureMode(int hour)
{
    return hour < 6 || hour > 17 ? kNightPictures : kDayPictures;
}

std::optional<int> PictureModeChange(int hour, int currentMode)
{
    if (hour == 6 && currentMode == kNightPictures)
        return kDayPictures;
    if (hour == 18 && currentMode == kDayPictures)
        return kNightPictures;
    return std::nullopt;
}

std::string BackPictureFile(int mode, int number)
{
    return std::string(mode == kNightPictures ? "Data/星空" : "Data/Blue") + (number == 1 ? "1" : "0") + ".png";
}
