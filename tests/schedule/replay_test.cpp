// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/replay.h"

#include <gtest/gtest.h>

namespace {

struct RuleCase {
    const char* name;
    int maxTime;
    std::array<int, 2> before; // sente, gote
    std::array<int, 2> afterRule;
    std::array<int, 2> afterReplay; // new sente (old gote), new gote (old sente)
};

const RuleCase kRuleCases[] = {
    {"sente out of main time, gote half an hour", 3600, {0, 1800}, {3600, 3600}, {3600, 3600}},
    {"gote's lead capped at the main time", 7200, {1000, 5000}, {3600, 7200}, {7200, 3600}},
    {"gote short of an hour, sente keeps the lead", 7200, {4000, 3000}, {4600, 3600}, {3600, 4600}},
    {"both equal below an hour", 3600, {2000, 2000}, {3600, 3600}, {3600, 3600}},
    {"main time below an hour: only exchanged", 1800, {1200, 300}, {1200, 300}, {300, 1200}},
    {"both an hour or more: only exchanged", 7200, {3600, 5000}, {3600, 5000}, {5000, 3600}},
    {"no main time at all", 0, {0, 0}, {0, 0}, {0, 0}},
};

TEST(OneHourRule, TheFiveExamplesAndTheUntouchedCases)
{
    for (const auto& c : kRuleCases)
        EXPECT_EQ(OneHourRule(c.before, c.maxTime), c.afterRule) << c.name;
}

TEST(PrepareReplay, ExchangesTimesAfterTheRuleAndRenewsTheClock)
{
    for (const auto& c : kRuleCases) {
        GameFields g;
        g.MaxTime = {c.maxTime, c.maxTime};
        g.NokoriTime = c.before;
        g.IsMaxTime0 = {c.before[0] == 0, c.before[1] == 0};
        g.KeikaTime = {17, 25};
        g.Teban = kGote;
        g.Tesu = 87;
        g.IsTurnEnable = false;
        g.IsTaikyokuEnd = true;
        PrepareReplay(g);
        EXPECT_EQ(g.NokoriTime, c.afterReplay) << c.name;
        EXPECT_EQ(g.IsMaxTime0[0], c.afterReplay[0] == 0) << c.name;
        EXPECT_EQ(g.IsMaxTime0[1], c.afterReplay[1] == 0) << c.name;
        EXPECT_EQ(g.KeikaTime, (std::array<int, 2>{0, 0})) << c.name;
        EXPECT_EQ(g.Teban, kNoSide) << c.name;
        EXPECT_EQ(g.Tesu, 0) << c.name;
        EXPECT_TRUE(g.IsTurnEnable) << c.name;
        EXPECT_FALSE(g.IsTaikyokuEnd) << c.name;
        EXPECT_EQ(g.MaxTime, (std::array<int, 2>{c.maxTime, c.maxTime})) << c.name;
    }
}

TEST(PrepareReplay, EverythingOfAPlayerFollowsThePlayer)
{
    GameFields g;
    g.Taikyokusha = {"山田", ""};
    g.TaiKyokushaYomi = {"やまだ", ""};
    g.SpeakNokoriSeconds_MaxMin = {5, 0};
    g.SpeakNokoriSeconds_FirstSec = {30, 0};
    g.IsNoSpeakNokoriTime = {false, true};
    g.IsNoNokoriSecond = true;
    g.IsAddSan = false;
    g.LimitTime = {60, 60};
    PrepareReplay(g);
    EXPECT_EQ(g.Taikyokusha, (std::array<std::string, 2>{"", "山田"}));
    EXPECT_EQ(g.TaiKyokushaYomi, (std::array<std::string, 2>{"", "やまだ"}));
    EXPECT_EQ(g.SpeakNokoriSeconds_MaxMin, (std::array<int, 2>{0, 5}));
    EXPECT_EQ(g.SpeakNokoriSeconds_FirstSec, (std::array<int, 2>{0, 30}));
    EXPECT_EQ(g.IsNoSpeakNokoriTime, (std::array<bool, 2>{true, false}));
    EXPECT_TRUE(g.IsNoNokoriSecond);
    EXPECT_FALSE(g.IsAddSan);
    EXPECT_EQ(g.LimitTime, (std::array<int, 2>{60, 60}));
}

TEST(PrepareReplay, ASecondReplayExchangesBackAndAppliesTheRuleAgain)
{
    GameFields g;
    g.MaxTime = {7200, 7200};
    g.NokoriTime = {1000, 5000};
    PrepareReplay(g);
    EXPECT_EQ(g.Taikyokusha[kSente], "川口");
    g.NokoriTime = {6000, 100}; // the new game went on before the second repetition
    PrepareReplay(g);
    EXPECT_EQ(g.Taikyokusha[kSente], "山田");
    EXPECT_EQ(g.NokoriTime, (std::array<int, 2>{3600, 7200}));
}

} // namespace
