// SPDX-License-Identifier: GPL-3.0-or-later
// The short texts of a countdown, in the voice's notation: made here once, for the clock
// that says them and for the engine that prepares them when it starts.
#pragma once
#include <string>
#include <vector>

namespace koe {

// "<NUM VAL=7>。": one of the last nine seconds.
std::string count_text(int count);
// "<NUMK VAL=30 COUNTER=びょう>。": the seconds of a limit or of a minute.
std::string seconds_text(int seconds);
// "のこり<NUMK VAL=30 COUNTER=びょう>。": the seconds left in a game's last minute.
std::string seconds_left_text(int seconds);

// Every such text the clock says when the limit is a minute or less, and in the last
// minute of a game without one.
std::vector<std::string> countdown_texts();

}  // namespace koe
