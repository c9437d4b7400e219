// SPDX-License-Identifier: GPL-3.0-or-later
// The clock read aloud on request, for players who cannot see it: whose turn it is and
// both sides' time, in the voice's phonetic notation; and the short confirmation of a move.
#pragma once
#include "game_fields.h"
#include "game_phase.h"

#include <string>

// "せんての/ばん、<NUMK VAL=13 COUNTER=て>め。せんて、のこり<NUMK VAL=59 COUNTER=ふん>…。ご'て、…。"
// Under the per-move limit the side to move's seconds left in it; 考慮時間 units where they
// apply. In whole-minute mode only hours and minutes, as the figures show.
std::string ClockReadingText(const GameFields& g, GamePhase phase);

// The side to move's part alone, "せんて、びょうよみ、のこり<NUMK VAL=18 COUNTER=びょう>。", for
// when the clock is about to speak on its own.
std::string SideToMoveReadingText(const GameFields& g);

// Said after each move when the players ask for it: the side now to move, "ご'て。".
std::string MoveConfirmText(int sideToMove);

// Seconds until the running clock next speaks on its own (a call, the count, the end of the
// main time, a unit, the time over), looking at most `horizon` seconds ahead; -1 when it
// says nothing within them. The reading is left out when the count would have to wait.
int SecondsToNextCall(const GameFields& g, int horizon);
