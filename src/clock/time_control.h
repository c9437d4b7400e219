// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that set the time controls apart, asked by the tick, the turn change, the
// reset, the panels, the files and the settings dialog alike.
#pragma once
#include "game_fields.h"

#include <string>

// What the settings dialog and the files accept.
inline constexpr int kMinIncrementTime = 1;
inline constexpr int kMaxIncrementTime = 600;
inline constexpr int kMinKouryoCount = 1;
inline constexpr int kMaxKouryoCount = 99;
// A unit is long enough for its announcement and its first ten seconds' call.
inline constexpr int kMinKouryoTime = 30;
inline constexpr int kMaxKouryoTime = 600;

// The per-move limit follows the main time (秒読み, 考慮時間).
constexpr bool HasLimit(TimeControl mode)
{
    return mode == TimeControl::Byoyomi || mode == TimeControl::Kouryo;
}

// Whole-minute charging only makes sense where the main time is followed by a limit:
// with sudden death the seconds are what the players fight for.
constexpr bool AllowsWholeMinutes(TimeControl mode)
{
    return HasLimit(mode);
}

// A value from a file or an older program, made one of the four modes (the nearest).
TimeControl TimeControlFrom(int value);

// The whole-minute mode as the mode allows it.
bool WholeMinutes(const GameFields& g);

// A new game: every side's main time and units whole again, nothing in use.
void ResetTimes(GameFields& g);

// The side that has just completed a move: its increment, and the rest of a unit it was
// using is gone. Remaining times keep to what the files and figures hold.
void EndMove(GameFields& g, int side);

// The seconds the move under way may last under the limit: the limit and the units spent.
int MoveAllowance(const GameFields& g, int side);

// The side's time is over: the main time of a mode without a limit is gone, or the move
// has used the limit and every unit it could take.
bool IsOutOfTime(const GameFields& g, int side);

// Seconds used inside the unit in use, or in the limit when no unit is in use.
int SecondsInPeriod(const GameFields& g, int side);

// The info panel's two right-hand texts: the caption ("消費後1手") and the value ("30秒以内").
struct ControlTexts {
    std::string caption;
    std::string value;
};
ControlTexts ControlInfoTexts(const GameFields& g);
