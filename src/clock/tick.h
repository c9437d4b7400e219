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
// KeikaTime back to 0): the limit starts on that second and runs while the end of the
// main time is announced, in the longest form that ends before the limit's first call
// (nothing at all when the count starts at once). In
// 考慮時間 a move that reaches its allowance spends a unit (KouryoNokori down,
// KouryoUsing up) when one is left.
TickStep CountSecond(GameFields& g);

// The seconds from now until the first of the next ticks of g.Teban that says something
// or ends the move, looking `horizon` ticks ahead (horizon + 1 when none does).
int SecondsBeforeNextCall(const GameFields& g, int horizon = 20);

// The start of a game by a press, with g.Teban on its first move: "たいきょくを/かいしします。"
// when it ends before the move's first call, else nothing (the count itself starts).
std::string StartAnnouncement(const GameFields& g);
