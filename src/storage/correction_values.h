// SPDX-License-Identifier: GPL-3.0-or-later
// The arbiter's corrections of a game, in saved games and the recovery copy: a section of
// their own, "[Corrections]", with "Count=" and one entry a correction, "1=12,先手の残り時間,
// 00:10:00,00:12:00" (the move count, the figure, from, to). A file without the section
// has none; an entry that does not read is left out and the rest still load.
#pragma once
#include "../clock/game_fields.h"
#include "profile_file.h"

void ReadCorrections(const ProfileFile& file, GameFields& g);
void WriteCorrections(ProfileFile& file, const GameFields& g);
