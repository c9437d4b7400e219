// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's values, without its widgets: what it opens with and what it hands
// back, and which of them a user changed. The window builds them from the game and
// applies them; the dialog never reads or writes the game itself.
#pragma once
#include "../clock/config_rules.h"
#include "../clock/player_keys.h"
#include "../storage/live_view_settings.h"
#include "../storage/tournament_settings.h"

#include <array>
#include <string>

// What the dialog writes at once, on every change, without waiting for OK: the countdown
// per side, the silencing, the title, the timetable, the voice, the players' keys and
// the spoken moves. Closing without applying keeps them.
struct AtOnceSettings {
    std::array<int, 2> countdownMinutes{};     // 分以下になったら, 0: off
    std::array<int, 2> countdownFirstSecond{}; // 秒から, 0: off
    std::array<bool, 2> silenced{};            // 残り時間を読み上げない
    std::string title;                         // the clock's window title
    bool timetableOn = false;
    double startTime = kUnsetTime;
    std::array<double, 3> stopTimes{kUnsetTime, kUnsetTime, kUnsetTime};
    std::array<double, 3> restartTimes{kUnsetTime, kUnsetTime, kUnsetTime};
    int voice = 0;
    PlayerKeys keys;
    bool speakEachMove = false;
    friend bool operator==(const AtOnceSettings&, const AtOnceSettings&) = default;
};

// Every setting the dialog shows: the times and the players, applied on OK, and the
// values written at once.
struct SettingsValues {
    TimeSettings times;
    Players players;
    AtOnceSettings atOnce;
    friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

// What the dialog opens with: the settings as the game has them, and the two groups that
// apply with their own controls (the live view and the event) as they stand.
struct SettingsInput {
    SettingsValues values;
    LiveViewSettings live;
    TournamentSettings tournament;
    bool hasTournamentPassword = false;
};

// What differs between two sets of values.
struct SettingsChanges {
    bool times = false;       // any time setting: the new ones are applied
    bool resetsClock = false; // a time the game is played with: the clock is reset
    bool players = false;
    bool atOnce = false;
    // Config.ini is rewritten when the dialog closes.
    bool any() const { return times || players || atOnce; }
    friend bool operator==(const SettingsChanges&, const SettingsChanges&) = default;
};
SettingsChanges CompareSettings(const SettingsValues& before, const SettingsValues& after);
