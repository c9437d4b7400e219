// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay.h"

#include <algorithm>
#include <utility>

std::array<int, 2> OneHourRule(std::array<int, 2> nokori, int maxTime)
{
    constexpr int kHour = 3600;
    const int a = nokori[kSente];
    const int b = nokori[kGote];
    if (maxTime < kHour || std::min(a, b) >= kHour)
        return nokori;
    if (b < a)
        return {std::min(a - b + kHour, maxTime), kHour};
    return {kHour, std::min(b - a + kHour, maxTime)};
}

void PrepareReplay(GameFields& g)
{
    g.Teban = kNoSide;
    g.Tesu = 0;
    // The hour given back is a custom of 秒読み games with one main time; in the other
    // modes, and where the players had main times of their own, the times go over as
    // they stand.
    if (g.TimeMode == TimeControl::Byoyomi && g.MaxTime[kSente] == g.MaxTime[kGote])
        g.NokoriTime = OneHourRule(g.NokoriTime, g.MaxTime[kSente]);
    g.KeikaTime = {0, 0};
    g.KouryoUsing = {0, 0};

    const auto exchange = [](auto& perSide) { std::swap(perSide[kSente], perSide[kGote]); };
    exchange(g.MaxTime);
    exchange(g.NokoriTime);
    exchange(g.KouryoNokori);
    exchange(g.Taikyokusha);
    exchange(g.TaiKyokushaYomi);
    exchange(g.SpeakNokoriSeconds_MaxMin);
    exchange(g.SpeakNokoriSeconds_FirstSec);
    exchange(g.IsNoSpeakNokoriTime);

    for (int side : {kSente, kGote})
        g.IsMaxTime0[side] = g.NokoriTime[side] == 0;
    g.IsTurnEnable = true;
    g.IsTaikyokuEnd = false;
}
