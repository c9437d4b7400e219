// SPDX-License-Identifier: GPL-3.0-or-later
// The settings kept between runs in "Config.ini" in the program folder: the shared main
// time and per-move limit, whole-minute mode, the players, さん, the voice, the game's
// title, the clicking mode and the window size. Plain functions on the game fields; the
// window applies the results to its widgets.
#pragma once
#include "../clock/game_fields.h"
#include "../clock/player_keys.h"
#include "live_view_settings.h"
#include "tournament_settings.h"
#include "profile_file.h"

#include <filesystem>
#include <string>

inline constexpr const char* kConfigFileName = "Config.ini";

// What the settings file holds besides game fields.
struct WindowSettings {
    std::string caption = "名人戦第1局";   // the game's title
    bool isTurnByClockClicked = false;     // check mark of MenuIsTurnByClockClicked
    // "[PlayerKeys] Enabled= Left= Right=": a key and a half of the window per player.
    // A name no keyboard has, or one the clock keeps, reads as that side's default.
    PlayerKeys playerKeys;
    LiveViewSettings live;                 // [LiveView]
    // "[IsSpeakEachMove] Value=": 着手ごとに読み上げる, each move confirmed aloud.
    bool speakEachMove = false;
    TournamentSettings tournament;         // [Tournament]
};

struct WindowSize {
    bool isMaximized = false;
    int width = 0;  // outer size while not maximised
    int height = 0;
};

// Start-up reading: every key over the current values, which act as defaults. Also erases
// the retired section "IsAllPos"; returns true when it did, and the caller writes the
// file back at once.
bool ReadSettings(ProfileFile& file, GameFields& g, WindowSettings& window);

// The first idle moment: maximised, or the outer width and height with `current` as
// defaults. A maximised window reads nothing more.
WindowSize ReadWindowSizeSettings(const ProfileFile& file, const WindowSize& current);

// Closing: every key in its order. A maximised window writes only "IsMaximized", keeping
// the size of an earlier run.
void WriteSettings(ProfileFile& file, const GameFields& g, const WindowSettings& window, const WindowSize& size);

// The file on disk. Start-up: reads it over the current values and erases "IsAllPos" at
// once. Missing gives FileProblem::Missing and changes nothing; so does a file that could
// not be read, with the reason.
FileError LoadSettingsFile(const std::filesystem::path& path, GameFields& g, WindowSettings& window);

// Closing: updates the file, creating it when missing. A file that is there but could
// not be read whole is left as it is, with the reason: writing would lose what it holds.
FileError SaveSettingsFile(const std::filesystem::path& path, const GameFields& g, const WindowSettings& window,
                           const WindowSize& size);
