// SPDX-License-Identifier: GPL-3.0-or-later
// The piece toss: five pawns thrown, and three or more face up keep the first player
// of the settings as sente.
#pragma once
#include <array>
#include <cstdint>
#include <string>

using Pawns = std::array<bool, 5>; // true: the pawn landed face up

// Each pawn an independent, fair draw from a generator started from `seed`.
Pawns ThrowPawns(std::uint64_t seed);
// A seed that differs from toss to toss.
std::uint64_t FreshTossSeed();

int FaceUpCount(const Pawns& pawns);
// True when the player entered first stays sente.
bool FirstPlayerStays(const Pawns& pawns);
// "振り駒の結果、山田さんの先手となりました。"
std::string TossMessage(const std::string& winnerName, bool addSan);
