// SPDX-License-Identifier: GPL-3.0-or-later
// The replay after a draw by repetition (千日手): the same players play again with their
// sides exchanged, each keeping the time they had, and a player short of an hour gets
// an hour again.
#pragma once
#include "game_fields.h"

#include <array>

// The remaining times before the exchange. With a main time of an hour or more and
// either player below an hour, the player with less gets exactly an hour and the other
// keeps their lead, capped at the main time. Otherwise the times stay as they are.
std::array<int, 2> OneHourRule(std::array<int, 2> nokori, int maxTime);

// The replay's changes to the game: the one-hour rule (秒読み with one main time), the
// exchange of everything that belongs to a player (main time, time left, units left,
// name, reading, announcement options), the used times back to 0, and the clock ready
// for the first move. It also clears IsTaikyokuEnd: a replay
// after a loss on time is a fresh game whose countdown must show again.
void PrepareReplay(GameFields& g);
