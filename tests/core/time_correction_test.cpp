// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/time_correction.h"
#include "clock/time_control.h"

#include <gtest/gtest.h>

namespace {

// A paused 秒読み game at move 20: 先手 (to move) in main time, 後手 under the limit.
GameFields Paused()
{
    GameFields g;
    g.MaxTime = {600, 600};
    g.LimitTime = {30, 30};
    g.NokoriTime = {300, 0};
    g.IsMaxTime0 = {false, true};
    g.KeikaTime = {45, 12};
    g.Tesu = 20;
    g.Teban = kSente;
    return g;
}

// The same game in 考慮時間, 後手 to move: 17 seconds into the second of the units taken
// for this move (3 of 5 left).
GameFields InSecondUnit()
{
    GameFields g = Paused();
    g.Teban = kGote;
    g.TimeMode = TimeControl::Kouryo;
    g.KouryoTime = 60;
    g.KouryoCount = 5;
    g.KouryoNokori = {5, 3};
    g.KouryoUsing = {0, 2};
    g.KeikaTime[kGote] = 30 + 60 + 17;
    return g;
}

TEST(CorrectionValues, StartFromWhatThePanelsShow)
{
    GameFields g = Paused();
    const CorrectionValues v = CurrentValues(g);
    EXPECT_EQ(v.nokori, (std::array<int, 2>{300, 0}));
    EXPECT_EQ(v.used, (std::array<int, 2>{45, 12}));
    EXPECT_EQ(v.tesu, 20);
    EXPECT_EQ(v.teban, kSente);
    EXPECT_FALSE(CheckCorrection(g, v)) << "the values as they stand are always fine";
    EXPECT_TRUE(CorrectionChanges(g, v).empty());

    // In a unit of 考慮時間 the figures count that unit's seconds.
    EXPECT_EQ(CurrentValues(InSecondUnit()).used[kGote], 17);
}

// Each value at its limits and beyond: what the clock refuses, and why.
TEST(CheckCorrection, RefusesWhatTheClockCannotTake)
{
    struct Case {
        const char* what;
        TimeControl mode;
        void (*change)(CorrectionValues&);
        const char* refusal; // part of the message; nullptr when accepted
    };
    const Case cases[] = {
        {"main time at the most", TimeControl::Byoyomi, [](CorrectionValues& v) { v.nokori[0] = 9999 * 3600 + 59 * 60 + 59; }, nullptr},
        {"main time past the most", TimeControl::Byoyomi, [](CorrectionValues& v) { v.nokori[0] = 9999 * 3600 + 60 * 60; }, "先手の残り時間は"},
        {"main time below nothing", TimeControl::Byoyomi, [](CorrectionValues& v) { v.nokori[1] = -1; }, "後手の残り時間は"},
        {"no main time in 秒読み", TimeControl::Byoyomi, [](CorrectionValues& v) { v.nokori[0] = 0; v.used[0] = 29; }, nullptr},
        {"no main time, used up the limit", TimeControl::Byoyomi, [](CorrectionValues& v) { v.nokori[0] = 0; v.used[0] = 30; }, "30秒より短く"},
        {"under the limit: the last second", TimeControl::Byoyomi, [](CorrectionValues& v) { v.used[1] = 29; }, nullptr},
        {"under the limit: past it", TimeControl::Byoyomi, [](CorrectionValues& v) { v.teban = 1; v.used[1] = 30; }, "後手は秒読み"},
        {"the side not to move: its last move's time is no figure to check", TimeControl::Byoyomi, [](CorrectionValues& v) { v.used[1] = 30; }, nullptr},
        {"back to main time, any use", TimeControl::Byoyomi, [](CorrectionValues& v) { v.nokori[1] = 60; v.used[1] = 500; }, nullptr},
        {"no main time in 切れ負け", TimeControl::Kiremake, [](CorrectionValues& v) { v.nokori[0] = 0; }, "時間切れ"},
        {"one second in 切れ負け", TimeControl::Kiremake, [](CorrectionValues& v) { v.nokori[0] = 1; }, nullptr},
        {"no main time in フィッシャー", TimeControl::Fischer, [](CorrectionValues& v) { v.nokori[1] = 0; }, "後手の残り時間を 0"},
        {"used below nothing", TimeControl::Byoyomi, [](CorrectionValues& v) { v.used[0] = -1; }, "今回の消費時間は 0 から"},
        {"move count at the most", TimeControl::Byoyomi, [](CorrectionValues& v) { v.tesu = 9999; }, nullptr},
        {"move count past the most", TimeControl::Byoyomi, [](CorrectionValues& v) { v.tesu = 10000; }, "手数は"},
        {"move count below nothing", TimeControl::Byoyomi, [](CorrectionValues& v) { v.tesu = -1; }, "手数は"},
        {"no side to move", TimeControl::Byoyomi, [](CorrectionValues& v) { v.teban = kNoSide; }, "手番を"},
        {"units at the count", TimeControl::Kouryo, [](CorrectionValues& v) { v.units[0] = 5; }, nullptr},
        {"units past the count", TimeControl::Kouryo, [](CorrectionValues& v) { v.units[0] = 6; }, "0 から 5 回まで"},
        {"units below nothing", TimeControl::Kouryo, [](CorrectionValues& v) { v.units[1] = -1; }, "後手の考慮時間"},
    };
    for (const Case& c : cases) {
        GameFields g = Paused();
        g.TimeMode = c.mode;
        g.KouryoCount = 5;
        g.KouryoNokori = {5, 5};
        if (!HasLimit(c.mode))
            g.NokoriTime[kGote] = 100;
        CorrectionValues v = CurrentValues(g);
        c.change(v);
        const std::optional<std::string> refusal = CheckCorrection(g, v);
        if (!c.refusal) {
            EXPECT_FALSE(refusal) << c.what << ": " << refusal.value_or("");
        } else {
            ASSERT_TRUE(refusal) << c.what;
            EXPECT_NE(refusal->find(c.refusal), std::string::npos) << c.what << ": " << *refusal;
        }
    }
}

TEST(CheckCorrection, AUnitInUseStaysTakenFromTheCount)
{
    GameFields g = InSecondUnit();
    CorrectionValues v = CurrentValues(g);
    v.units[kGote] = 3;
    EXPECT_FALSE(CheckCorrection(g, v));
    v.units[kGote] = 4;
    ASSERT_TRUE(CheckCorrection(g, v));
    EXPECT_NE(CheckCorrection(g, v)->find("使っている最中"), std::string::npos);
    // The seconds count in the unit: 59 is its last.
    v.units[kGote] = 3;
    v.used[kGote] = 59;
    EXPECT_FALSE(CheckCorrection(g, v));
    v.used[kGote] = 60;
    EXPECT_TRUE(CheckCorrection(g, v));
}

TEST(CheckCorrection, AfterATimeOverTheValuesAsTheyStandAreFine)
{
    // 先手 ran out of the limit and the players went on: 後手 moved at once, 先手's
    // figures still show the whole limit spent.
    GameFields g = Paused();
    g.NokoriTime = {0, 0};
    g.IsMaxTime0 = {true, true};
    g.KeikaTime = {30, 4};
    g.Teban = kGote;
    CorrectionValues v = CurrentValues(g);
    EXPECT_FALSE(CheckCorrection(g, v)) << CheckCorrection(g, v).value_or("");
    // And with the time over on the side to move, a correction of the other side alone.
    g.KeikaTime = {4, 30};
    v = CurrentValues(g);
    v.nokori[kSente] = 60;
    EXPECT_FALSE(CheckCorrection(g, v)) << CheckCorrection(g, v).value_or("");
    v.used[kGote] = 31;
    EXPECT_TRUE(CheckCorrection(g, v)) << "a new figure beyond the limit is still refused";
}

TEST(CheckCorrection, UnderKouryoTheRefusalSpeaksOfTheUnits)
{
    GameFields g = InSecondUnit();
    g.Teban = kGote;
    CorrectionValues v = CurrentValues(g);
    v.used[kGote] = 60;
    const auto inUnit = CheckCorrection(g, v);
    ASSERT_TRUE(inUnit);
    EXPECT_EQ(inUnit->find("秒読み"), std::string::npos) << *inUnit;
    EXPECT_NE(inUnit->find("考慮時間"), std::string::npos) << *inUnit;
    EXPECT_NE(inUnit->find("60秒"), std::string::npos) << *inUnit;
    // Not yet in a unit, units left: the limit, and the units to put the rest in.
    g.KouryoUsing[kGote] = 0;
    g.KeikaTime[kGote] = 10;
    v = CurrentValues(g);
    v.used[kGote] = 45;
    const auto beforeUnit = CheckCorrection(g, v);
    ASSERT_TRUE(beforeUnit);
    EXPECT_EQ(beforeUnit->find("秒読みなので"), std::string::npos) << *beforeUnit;
    EXPECT_NE(beforeUnit->find("30秒"), std::string::npos) << *beforeUnit;
    EXPECT_NE(beforeUnit->find("考慮時間"), std::string::npos) << *beforeUnit;
}

TEST(ApplyCorrection, TheSideNotToMoveKeepsItsLastMovesTime)
{
    GameFields g = Paused(); // 先手 to move
    CorrectionValues v = CurrentValues(g);
    v.used[kGote] = 25;
    EXPECT_TRUE(CorrectionChanges(g, v).empty()) << "nothing real changes";
    ApplyCorrection(g, v);
    EXPECT_EQ(g.KeikaTime[kGote], 12);
    EXPECT_TRUE(g.Corrections.empty());
    // Given the turn, the side's time is the move's it takes up.
    v = CurrentValues(g);
    v.teban = kGote;
    v.used[kGote] = 25;
    ApplyCorrection(g, v);
    EXPECT_EQ(g.KeikaTime[kGote], 25);
}

TEST(ApplyCorrection, SetsEveryFigureAndRecordsWhatChanged)
{
    GameFields g = Paused();
    CorrectionValues v = CurrentValues(g);
    v.nokori[kSente] = 420;  // two minutes given back
    v.nokori[kGote] = 90;    // 後手 back on main time
    v.used[kGote] = 0;
    v.tesu = 21;
    v.teban = kGote;
    ASSERT_FALSE(CheckCorrection(g, v));
    ApplyCorrection(g, v);
    EXPECT_EQ(g.NokoriTime, (std::array<int, 2>{420, 90}));
    EXPECT_EQ(g.IsMaxTime0, (std::array<bool, 2>{false, false})) << "the end of the main time is called again";
    EXPECT_EQ(g.KeikaTime[kGote], 0);
    EXPECT_EQ(g.Tesu, 21);
    EXPECT_EQ(g.Teban, kGote);
    const std::vector<TimeCorrection> expected{
        {20, "先手の残り時間", "00:05:00", "00:07:00"},
        {20, "後手の残り時間", "00:00:00", "00:01:30"},
        {20, "後手の今回の消費時間", "00:00:12", "00:00:00"},
        {20, "手数", "20手", "21手"},
        {20, "手番", "先手", "後手"},
    };
    EXPECT_EQ(g.Corrections, expected);
    EXPECT_EQ(CurrentValues(g), v) << "the panels now show exactly what was set";

    // A second correction adds to the record.
    v.nokori[kSente] = 400;
    ApplyCorrection(g, v);
    ASSERT_EQ(g.Corrections.size(), 6u);
    EXPECT_EQ(g.Corrections.back(), (TimeCorrection{21, "先手の残り時間", "00:07:00", "00:06:40"}));
}

TEST(ApplyCorrection, KeepsTheUnitInUseAndItsSpentSeconds)
{
    GameFields g = InSecondUnit();
    CorrectionValues v = CurrentValues(g);
    v.used[kGote] = 5;
    ApplyCorrection(g, v);
    EXPECT_EQ(g.KouryoUsing[kGote], 2);
    EXPECT_EQ(g.KeikaTime[kGote], 30 + 60 + 5);
    EXPECT_EQ(SecondsInPeriod(g, kGote), 5);
    EXPECT_FALSE(IsOutOfTime(g, kGote));
}

TEST(IsOutOfTime, FollowsEachTimeControl)
{
    GameFields g = Paused();
    EXPECT_FALSE(IsOutOfTime(g, kSente));
    EXPECT_FALSE(IsOutOfTime(g, kGote));
    g.KeikaTime[kGote] = 30;
    EXPECT_TRUE(IsOutOfTime(g, kGote));
    g.TimeMode = TimeControl::Kouryo;
    g.KouryoNokori[kGote] = 1;
    EXPECT_FALSE(IsOutOfTime(g, kGote)) << "a unit is left to spend";
    g.TimeMode = TimeControl::Kiremake;
    g.NokoriTime[kSente] = 0;
    EXPECT_TRUE(IsOutOfTime(g, kSente));
}

} // namespace
