// SPDX-License-Identifier: GPL-3.0-or-later
#include "time_control_values.h"

#include "../clock/time_control.h"
#include "profile_values.h"
#include "saved_values.h"

#include <algorithm>

namespace {

constexpr const char* kValue = "Value";

std::string SideKey(int side)
{
    return std::to_string(side);
}

} // namespace

void ReadTimeControl(const ProfileFile& file, GameFields& g)
{
    g.TimeMode = TimeControlFrom(ReadInteger(file, "TimeMode", kValue, static_cast<int>(TimeControl::Byoyomi)));
    g.IncrementTime = std::clamp(ReadInteger(file, "IncrementTime", kValue, g.IncrementTime), kMinIncrementTime,
                                 kMaxIncrementTime);
    g.KouryoCount = std::clamp(ReadInteger(file, "KouryoCount", kValue, g.KouryoCount), kMinKouryoCount,
                               kMaxKouryoCount);
    g.KouryoTime = std::clamp(ReadInteger(file, "KouryoTime", kValue, g.KouryoTime), kMinKouryoTime, kMaxKouryoTime);
    g.MaxTime[kGote] = ClampSeconds(ReadInteger(file, "MaxTimeGote", kValue, g.MaxTime[kSente]));
    if (!AllowsWholeMinutes(g.TimeMode))
        g.IsNoNokoriSecond = false;
    // Without a limit after it, a main time of nothing would lose at the first second.
    if (!HasLimit(g.TimeMode))
        for (int i : {kSente, kGote})
            g.MaxTime[i] = std::max(g.MaxTime[i], 60);
}

void WriteTimeControl(ProfileFile& file, const GameFields& g)
{
    WriteInteger(file, "TimeMode", kValue, static_cast<int>(g.TimeMode));
    WriteInteger(file, "IncrementTime", kValue, g.IncrementTime);
    WriteInteger(file, "KouryoCount", kValue, g.KouryoCount);
    WriteInteger(file, "KouryoTime", kValue, g.KouryoTime);
    if (g.MaxTime[kGote] != g.MaxTime[kSente])
        WriteInteger(file, "MaxTimeGote", kValue, g.MaxTime[kGote]);
    else
        file.EraseSection("MaxTimeGote");
}

void ReadUnitsInUse(const ProfileFile& file, GameFields& g)
{
    for (int i : {kSente, kGote}) {
        g.KouryoNokori[i] =
            std::clamp(ReadInteger(file, "KouryoNokori", SideKey(i), g.KouryoCount), 0, g.KouryoCount);
        g.KouryoUsing[i] =
            std::clamp(ReadInteger(file, "KouryoUsing", SideKey(i), 0), 0, g.KouryoCount - g.KouryoNokori[i]);
        // A unit is only used under the limit.
        if (g.TimeMode != TimeControl::Kouryo || g.NokoriTime[i] > 0)
            g.KouryoUsing[i] = 0;
    }
}

void WriteUnitsInUse(ProfileFile& file, const GameFields& g)
{
    for (int i : {kSente, kGote}) {
        WriteInteger(file, "KouryoNokori", SideKey(i), g.KouryoNokori[i]);
        WriteInteger(file, "KouryoUsing", SideKey(i), g.KouryoUsing[i]);
    }
}
