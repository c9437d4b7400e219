// SPDX-License-Identifier: GPL-3.0-or-later
// The arbiter's correction of a stopped clock: every figure of both sides as the panels
// show it, checked before anything changes, applied as one step and kept as a record of
// what changed from what to what.
#pragma once
#include "game_fields.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The figures an arbiter sets, as the panels show them.
struct CorrectionValues {
    std::array<int, 2> nokori{}; // remaining main time, seconds
    // Seconds used in the move under way: of the whole move above the limit, of the limit
    // (or of the unit of 考慮時間 in use) under it, as the figures count them.
    std::array<int, 2> used{};
    std::array<int, 2> units{}; // 考慮時間 units left
    int tesu = 0;
    int teban = kSente;
    friend bool operator==(const CorrectionValues&, const CorrectionValues&) = default;
};

CorrectionValues CurrentValues(const GameFields& g);

// The first value the clock cannot take, as a sentence for the arbiter; nothing when
// every value is fine.
std::optional<std::string> CheckCorrection(const GameFields& g, const CorrectionValues& v);

// What `v` changes in `g`, figure by figure, each marked with the move count before the
// correction; empty when nothing changes.
std::vector<TimeCorrection> CorrectionChanges(const GameFields& g, const CorrectionValues& v);

// Puts checked values on the clock and adds the changes to the game's record.
void ApplyCorrection(GameFields& g, const CorrectionValues& v);
