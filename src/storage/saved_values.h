// SPDX-License-Identifier: GPL-3.0-or-later
// Limits for values that come from a file a person may have edited. The program itself
// never produces values outside them; a file that holds one is read as the nearest
// value the clock can work with, never as something that overflows or indexes outside
// the two sides.
#pragma once
#include "../clock/config_rules.h"

#include <string>
#include <string_view>

// The longest time the clock's settings hold; also keeps the one-second counting far away
// from overflow.
inline constexpr int kMaxStoredSeconds = kMaxSettingSeconds;
inline constexpr int kMaxStoredMoves = 999999;
// Names, readings and titles are short; a longer text is cut (the Windows profile
// routines cut at 2047 characters).
inline constexpr std::size_t kMaxTextCodePoints = 256;

// A duration: below 0 becomes 0, above the limit becomes the limit.
int ClampSeconds(int seconds);
int ClampMoves(int moves);
std::string ClampText(std::string_view text);
