// SPDX-License-Identifier: GPL-3.0-or-later
// What one second of a running clock does to the side to move, and what is said on it.
#pragma once
#include "game_fields.h"

#include <string>

enum class TickCase {
    MainTime,      // main time left; maybe a remaining-time or seconds call
    MainTimeSpent, // the main time ran out on this second: announce the per-move limit
    Limit,         // playing under the per-move limit (or in a unit); maybe a seconds call
    KouryoStarted, // 考慮時間: the move ran past its allowance and a unit began
    TimeOver,      // the move reached the limit, or the main time of a mode without one ran out
};

struct TickStep {
    TickCase kind = TickCase::MainTime;
    std::string speech;    // empty when nothing is said on this second
    int progress = -1;     // new position of the side's minute bar, or -1 to leave it
};

// Charges one second to g.Teban and decides what this second brings. For a main time
// that just ran out it also switches the side to the per-move limit (IsMaxTime0 set,
// KeikaTime back to 0), so the limit counts from the end of the announcement. In
// 考慮時間 a move that reaches its allowance spends a unit (KouryoNokori down,
// KouryoUsing up) when one is left.
TickStep CountSecond(GameFields& g);
