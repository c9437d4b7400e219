// SPDX-License-Identifier: GPL-3.0-or-later
#include "time_control.h"

#include "time_display.h"

#include <algorithm>

TimeControl TimeControlFrom(int value)
{
    return static_cast<TimeControl>(std::clamp(value, static_cast<int>(TimeControl::Byoyomi),
                                               static_cast<int>(TimeControl::Fischer)));
}

bool WholeMinutes(const GameFields& g)
{
    return g.IsNoNokoriSecond && AllowsWholeMinutes(g.TimeMode);
}

void ResetTimes(GameFields& g)
{
    for (int i : {kSente, kGote}) {
        g.NokoriTime[i] = g.MaxTime[i];
        g.IsMaxTime0[i] = g.NokoriTime[i] == 0;
        g.KeikaTime[i] = 0;
        g.KouryoNokori[i] = g.KouryoCount;
        g.KouryoUsing[i] = 0;
    }
}

void EndMove(GameFields& g, int side)
{
    if (!IsSide(side))
        return;
    g.KouryoUsing[side] = 0;
    if (g.TimeMode == TimeControl::Fischer)
        g.NokoriTime[side] = std::min(g.NokoriTime[side] + g.IncrementTime, kMaxShownSeconds);
}

int MoveAllowance(const GameFields& g, int side)
{
    return g.LimitTime[side] + g.KouryoUsing[side] * g.KouryoTime;
}

bool IsOutOfTime(const GameFields& g, int side)
{
    if (g.NokoriTime[side] > 0)
        return false;
    if (!HasLimit(g.TimeMode))
        return true;
    const bool unitsLeft = g.TimeMode == TimeControl::Kouryo && g.KouryoNokori[side] > 0;
    return g.IsMaxTime0[side] && g.KeikaTime[side] >= MoveAllowance(g, side) && !unitsLeft;
}

int SecondsInPeriod(const GameFields& g, int side)
{
    const int k = g.KeikaTime[side];
    const int u = g.KouryoUsing[side];
    if (g.TimeMode != TimeControl::Kouryo || u <= 0)
        return k;
    return k - g.LimitTime[side] - (u - 1) * g.KouryoTime;
}

namespace {

// "1分" for whole minutes, "45秒" otherwise.
std::string ShortDuration(int seconds)
{
    if (seconds > 0 && seconds % 60 == 0)
        return std::to_string(seconds / 60) + "分";
    return std::to_string(seconds) + "秒";
}

} // namespace

ControlTexts ControlInfoTexts(const GameFields& g)
{
    switch (g.TimeMode) {
    case TimeControl::Byoyomi:
        break;
    case TimeControl::Kiremake:
        return {"消費後", "切れ負け"};
    case TimeControl::Kouryo:
        return {"1手" + std::to_string(g.LimitTime[kSente]) + "秒・考慮",
                ShortDuration(g.KouryoTime) + "×" + std::to_string(g.KouryoCount) + "回"};
    case TimeControl::Fischer:
        return {"1手ごとに加算", "+" + std::to_string(g.IncrementTime) + "秒"};
    }
    return {"消費後1手", LimitTimeText(g.LimitTime[kSente])};
}
