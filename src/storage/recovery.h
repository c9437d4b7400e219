// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy: while a game is under way the whole game stands in a file beside
// the saved games, so that a crash, a killed program or a power cut loses less than the
// second under way: a running clock makes a copy at every tick. It is a saved game (any saved game reader loads it) with one more
// section: whether the clock was running and when the copy was made. A normal end
// removes it; finding it at start-up means the last run did not end normally.
#pragma once
#include "../clock/time_source.h"
#include "game_file.h"

#include <filesystem>
#include <string>

// Hidden, so the load dialog does not offer the live copy itself. The first clock's
// copy; clocks started beside it keep theirs under other names (recovery_copies.h).
inline constexpr const char* kRecoveryFileName = ".Recovery.ini";


// The bytes of a copy of the game as it stands at `at`.
// `writer` is the process keeping the copy.
std::string RecoveryCopyBytes(const GameFields& g, const GameWindowState& window, bool clockRunning,
                              const LocalDateTime& at, int writer = 0);

struct RecoveredGame {
    bool readable = false; // a whole saved game; otherwise the copy is damaged
    LoadedGame game;
    bool clockRunning = false; // the clock ran when the copy was made
    std::string madeAt;        // "yyyy/mm/dd hh:nn:ss", empty when unknown
    int writer = 0;            // the process that kept it, 0 when unknown
};

// Whether the process that kept a copy still runs this program. Only for copies of clocks
// that kept no lock: a copy's lock tells this for certain.
bool WriterStillRuns(int writer);
// Reads a copy over `current`. A restored game is always paused: the players resume it.
// A copy without its last line was cut short and is not `readable`.
RecoveredGame ReadRecoveryCopy(std::string_view bytes, const GameFields& current, const std::string& currentCaption);

// "Recovered_" + yyyymmddhhnn + ".ini".
std::string RecoveredFileName(const LocalDateTime& now);
