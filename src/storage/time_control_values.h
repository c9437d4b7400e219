// SPDX-License-Identifier: GPL-3.0-or-later
// The time control in the settings file and in saved games: one section per setting in
// the files' own style ("[TimeMode] Value=" and so on). A file without them is a 秒読み
// game as before; values out of range read as the nearest the clock accepts.
#pragma once
#include "../clock/game_fields.h"
#include "profile_file.h"

// The mode and its settings, and gote's main time where it has one of its own (written
// only then: a file with one main time keeps the one key it always had). Call after
// MaxTime and IsNoNokoriSecond are read: they are made to fit the mode.
void ReadTimeControl(const ProfileFile& file, GameFields& g);
void WriteTimeControl(ProfileFile& file, const GameFields& g);

// A game in progress: the units each side has left and the ones its move is using.
void ReadUnitsInUse(const ProfileFile& file, GameFields& g);
void WriteUnitsInUse(ProfileFile& file, const GameFields& g);
