// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings dialog counts as changed: which differences apply the times, which
// reset the clock, which apply the players and which rewrite Config.ini.
#include "ui/settings_values.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Baseline that both tests compare against: a 秒読み game with one hour for each side and a 30 second
// limit. Fields not set here keep their defaults, and the rows below count on that: wholeMinutes,
// kouryoCount, incrementTime and the keys must start at values other than the ones a row assigns,
// or that row would change nothing and its expected flag would fail.
SettingsValues Game()
{
    SettingsValues v;
    // Both main times start equal, so one row can move them together (3600 to 5400) and another
    // only 後手's (3600 to 1800).
    v.times.maxTime = 3600;
    v.times.goteMaxTime = 3600;
    v.times.limitTime = 30;
    v.times.mode = TimeControl::Byoyomi;
    v.players = {{"山田", "川口"}, {"やまだ", "かわぐち"}, true};
    v.atOnce.title = "竜王戦";
    v.atOnce.voice = 1;
    return v;
}

TEST(CompareSettings, EachDifferenceCountsWhereItBelongs)
{
    // Each row makes one kind of edit to a copy of the baseline. A row may raise two flags at
    // once: a new limit under 秒読み gives times and resetsClock, while new units give times alone.
    const struct {
        const char* what;
        std::function<void(SettingsValues&)> change;
        SettingsChanges expected; // times, resetsClock, players, atOnce
    } cases[] = {
        {"nothing", [](SettingsValues&) {}, {false, false, false, false}},
        {"main time", [](SettingsValues& v) { v.times.maxTime = v.times.goteMaxTime = 5400; }, {true, true, false, false}},
        {"後手's own main time", [](SettingsValues& v) { v.times.goteMaxTime = 1800; }, {true, true, false, false}},
        {"limit under 秒読み", [](SettingsValues& v) { v.times.limitTime = 60; }, {true, true, false, false}},
        {"whole minutes", [](SettingsValues& v) { v.times.wholeMinutes = true; }, {true, true, false, false}},
        {"time control", [](SettingsValues& v) { v.times.mode = TimeControl::Fischer; }, {true, true, false, false}},
        // Kept for a later game, but the game on the clock does not change.
        {"units while 秒読み is played", [](SettingsValues& v) { v.times.kouryoCount = 3; }, {true, false, false, false}},
        {"increment while 秒読み is played", [](SettingsValues& v) { v.times.incrementTime = 30; },
         {true, false, false, false}},
        {"players", [](SettingsValues& v) { v.players.names[kGote] = "佐藤"; }, {false, false, true, false}},
        {"reading", [](SettingsValues& v) { v.players.readings[kSente] = "やまだ たろう"; }, {false, false, true, false}},
        {"さん", [](SettingsValues& v) { v.players.addSan = false; }, {false, false, true, false}},
        {"title", [](SettingsValues& v) { v.atOnce.title = "王将戦"; }, {false, false, false, true}},
        {"countdown", [](SettingsValues& v) { v.atOnce.countdownMinutes[kGote] = 5; }, {false, false, false, true}},
        {"silencing", [](SettingsValues& v) { v.atOnce.silenced[kSente] = true; }, {false, false, false, true}},
        {"timetable", [](SettingsValues& v) { v.atOnce.stopTimes[2] = TimeOfDay(12, 0); }, {false, false, false, true}},
        {"voice", [](SettingsValues& v) { v.atOnce.voice = 4; }, {false, false, false, true}},
        {"players' keys", [](SettingsValues& v) { v.atOnce.keys.right = "F12"; }, {false, false, false, true}},
        {"spoken moves", [](SettingsValues& v) { v.atOnce.speakEachMove = true; }, {false, false, false, true}},
    };
    const SettingsValues before = Game();
    for (const auto& c : cases) {
        // A fresh copy for every row keeps one row's edit from leaking into the next.
        SettingsValues after = before;
        c.change(after);
        const SettingsChanges changes = CompareSettings(before, after);
        EXPECT_EQ(changes.times, c.expected.times) << c.what;
        EXPECT_EQ(changes.resetsClock, c.expected.resetsClock) << c.what;
        EXPECT_EQ(changes.players, c.expected.players) << c.what;
        EXPECT_EQ(changes.atOnce, c.expected.atOnce) << c.what;
        // The label "nothing" is more than text: that row alone expects any() to be false. The
        // std::string makes this a comparison of characters; two const char pointers would compare
        // addresses.
        EXPECT_EQ(changes.any(), std::string(c.what) != "nothing") << c.what << ": Config.ini";
    }
}

// The limit of a time control without one, and the units of one that is played.
TEST(CompareSettings, TheModeTheGameIsPlayedWithDecidesTheReset)
{
    SettingsValues before = Game();
    // Set before the copy is taken, so both sides share the mode and the limit, 30 against 60, is
    // the only difference.
    before.times.mode = TimeControl::Kiremake;
    SettingsValues after = before;
    after.times.limitTime = 60;
    EXPECT_FALSE(CompareSettings(before, after).resetsClock) << "切れ負け has no limit";
    EXPECT_TRUE(CompareSettings(before, after).times) << "the limit is kept all the same";

    // Both sides change mode together, since a difference in mode would itself reset the clock and
    // hide what is tested.
    before.times.mode = after.times.mode = TimeControl::Kouryo;
    // Puts the limit back from 60 to 30, leaving kouryoTime as the only difference that can cause
    // the reset.
    after.times.limitTime = before.times.limitTime;
    after.times.kouryoTime = 120;
    EXPECT_TRUE(CompareSettings(before, after).resetsClock) << "考慮時間 is played with its units";
}

} // namespace
