// SPDX-License-Identifier: GPL-3.0-or-later
// The clock read aloud on request: whose turn and both sides' time in every situation a
// game can be in, and whether the clock is about to speak on its own.
#include "clock/clock_reading.h"
#include "clock/time_control.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct ReadingCase {
    const char* what;
    std::function<void(GameFields&)> set;
    GamePhase phase;
    const char* text;
};

void PrintTo(const ReadingCase& c, std::ostream* os)
{
    *os << c.what;
}

class ClockReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(ClockReading, SaysWhoseTurnAndBothTimes)
{
    GameFields g;
    GetParam().set(g);
    EXPECT_EQ(ClockReadingText(g, GetParam().phase), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, ClockReading,
    testing::Values(
        ReadingCase{"before the first move", [](GameFields&) {}, GamePhase::Ready,
                    "たいきょく/まえです。せんて、のこり<NUMK VAL=1 COUNTER=じかん>。ご'て、のこり<NUMK VAL=1 "
                    "COUNTER=じかん>。"},
        ReadingCase{"gote to move at the 13th move",
                    [](GameFields& g) {
                        g.Teban = kGote;
                        g.Tesu = 12;
                        g.NokoriTime = {3599, 4 * 3600 + 65};
                    },
                    GamePhase::Running,
                    "ご'ての/ばん、<NUMK VAL=13 COUNTER=て>め。せんて、のこり<NUMK VAL=59 COUNTER=ふん><NUMK VAL=59 "
                    "COUNTER=びょう>。ご'て、のこりよじかん<NUMK VAL=1 COUNTER=ふん><NUMK VAL=5 COUNTER=びょう>。"},
        ReadingCase{"paused",
                    [](GameFields& g) {
                        g.Teban = kSente;
                        g.NokoriTime = {60, 0};
                        g.IsMaxTime0[kGote] = true;
                    },
                    GamePhase::Paused,
                    "せんての/ばん、<NUMK VAL=1 COUNTER=て>め、ちゅうだんちゅう。せんて、のこり<NUMK VAL=1 "
                    "COUNTER=ふん>。ご'て、びょうよみ。"},
        ReadingCase{"under the limit: the seconds left of it",
                    [](GameFields& g) {
                        g.Teban = kSente;
                        g.Tesu = 40;
                        g.NokoriTime = {0, 90};
                        g.IsMaxTime0[kSente] = true;
                        g.KeikaTime[kSente] = 12;
                    },
                    GamePhase::Running,
                    "せんての/ばん、<NUMK VAL=41 COUNTER=て>め。せんて、びょうよみ、のこり<NUMK VAL=18 COUNTER=びょう>。"
                    "ご'て、のこり<NUMK VAL=1 COUNTER=ふん><NUMK VAL=30 COUNTER=びょう>。"},
        ReadingCase{"考慮時間: the units left",
                    [](GameFields& g) {
                        g.TimeMode = TimeControl::Kouryo;
                        g.Teban = kGote;
                        g.Tesu = 1;
                        g.NokoriTime = {600, 0};
                        g.IsMaxTime0[kGote] = true;
                        g.KouryoNokori = {10, 3};
                        g.KeikaTime[kGote] = 5;
                    },
                    GamePhase::Running,
                    "ご'ての/ばん、<NUMK VAL=2 COUNTER=て>め。せんて、のこり<NUMK VAL=10 COUNTER=ふん>、こうりょじかん/"
                    "のこり<NUMK VAL=10 COUNTER=かい>。ご'て、びょうよみ、のこり<NUMK VAL=25 COUNTER=びょう>、"
                    "こうりょじかん/のこり<NUMK VAL=3 COUNTER=かい>。"},
        ReadingCase{"whole minutes: no seconds, as the figures show",
                    [](GameFields& g) {
                        g.IsNoNokoriSecond = true;
                        g.Teban = kSente;
                        g.NokoriTime = {3540, 30};
                    },
                    GamePhase::Running,
                    "せんての/ばん、<NUMK VAL=1 COUNTER=て>め。せんて、のこり<NUMK VAL=59 COUNTER=ふん>。ご'て、のこり<NUMK "
                    "VAL=0 COUNTER=ふん>。"},
        ReadingCase{"切れ負け, time over",
                    [](GameFields& g) {
                        g.TimeMode = TimeControl::Kiremake;
                        g.Teban = kSente;
                        g.Tesu = 7;
                        g.NokoriTime = {0, 200};
                    },
                    GamePhase::TimeOver,
                    "せんての/ばん、<NUMK VAL=8 COUNTER=て>め、たいむお'ーばー。せんて、じかんぎれ。ご'て、のこり<NUMK VAL=3 "
                    "COUNTER=ふん><NUMK VAL=20 COUNTER=びょう>。"}));

TEST(MoveConfirm, NamesTheSideNowToMove)
{
    EXPECT_EQ(MoveConfirmText(kSente), "せんて。");
    EXPECT_EQ(MoveConfirmText(kGote), "ご'て。");
}

// The clock's own calls: the last minute of 切れ負け counts, 秒読み calls its tens and its
// last seconds; a main time far from any call says nothing.
TEST(NextCall, FindsTheClocksOwnSpeechAhead)
{
    GameFields g;
    EXPECT_EQ(SecondsToNextCall(g, 10), -1) << "no side to move";
    g.Teban = kSente;
    g.NokoriTime[kSente] = 3000 + 45; // 50:45: the call of 50 minutes is 45 seconds away
    EXPECT_EQ(SecondsToNextCall(g, 10), -1);
    EXPECT_EQ(SecondsToNextCall(g, 60), 45);
    g.NokoriTime[kSente] = 0;
    g.IsMaxTime0[kSente] = true;
    g.KeikaTime[kSente] = 7; // 10 seconds of the limit are called
    EXPECT_EQ(SecondsToNextCall(g, 10), 3);
    EXPECT_EQ(g.KeikaTime[kSente], 7) << "looking ahead leaves the game as it is";
}

} // namespace
