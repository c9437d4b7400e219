// SPDX-License-Identifier: GPL-3.0-or-later
// Saved games: the whole state of a game, settings included, in a profile file of the
// user's choice, and the rules for reading one back into the game fields.
#pragma once
#include "../clock/game_fields.h"
#include "../clock/move_log.h"
#include "profile_file.h"

#include <filesystem>
#include <string>

// What a saved game holds besides game fields.
struct GameWindowState {
    std::string caption;        // the game's name
    bool isSentePosLeft = true; // the sente panel stands in the left slot
    MoveLog moveLog{};          // the time of every move so far
};

// A file is a saved game exactly when its section "Teban" has at least one entry.
bool IsSavedGame(const ProfileFile& file);

// Every entry, in the order the earlier program wrote them (it matters only for a new
// file; an existing file keeps its order and gains missing keys at the end).
void WriteGame(ProfileFile& file, const GameFields& g, const GameWindowState& window);

struct LoadedGame {
    GameFields fields;
    GameWindowState window;
    // The first called second was rounded up and written into `file`, which the caller
    // saves.
    bool fileChanged = false;
};

// Reads a saved game over `current` (the caller checks IsSavedGame first). Missing or
// malformed values take their defaults. Values a person may have edited into the file
// are made safe:
// - a side to move other than -1, 0 or 1 counts as malformed: -1, the game not started;
// - times below 0 become 0 (a remaining time of 0 puts the side under the per-move
//   limit), times above 9999:59:59 become 9999:59:59; a move count below 0 becomes 0;
// - a first called second outside 0..59 becomes 0 (no seconds called), a countdown
//   start below 0 minutes becomes 0 (off);
// - names, readings and the title are cut to 256 characters.
// The side to move is ready to be used as an index whenever it is not -1. A paused game
// (side to move 0 or 1) does not accept a click until it is resumed.
LoadedGame ReadGame(ProfileFile& file, const GameFields& current, const std::string& currentCaption);

// The menu commands' files. Saving updates an existing file, keeping whatever else it
// holds; a file that is there but could not be read whole is not replaced.
FileError SaveGameFile(const std::filesystem::path& path, const GameFields& g, const GameWindowState& window);

struct GameFileLoad {
    FileError readError;             // the file could not be read: no game
    bool isSavedGame = false;        // read, and it is a saved game
    LoadedGame game;                 // when isSavedGame
    FileError writeBackError;        // the raised first called second could not be kept
};
GameFileLoad LoadGameFile(const std::filesystem::path& path, const GameFields& current, const std::string& currentCaption);
