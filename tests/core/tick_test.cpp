// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/announcements.h"
#include "clock/tick.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A game with sente to move, fresh on its move.
GameFields SenteToMove(int mainTime, bool wholeMinutes = false)
{
    GameFields g;
    g.MaxTime = {mainTime, mainTime};
    g.NokoriTime = g.MaxTime;
    g.IsMaxTime0 = {mainTime == 0, mainTime == 0};
    g.IsNoNokoriSecond = wholeMinutes;
    g.Teban = kSente;
    return g;
}

// Every non-empty announcement of the next `ticks` seconds, keyed by the used time
// after the tick.
std::map<int, std::string> RunTicks(GameFields& g, int ticks)
{
    std::map<int, std::string> said;
    for (int i = 0; i < ticks; ++i) {
        const TickStep step = CountSecond(g);
        if (!step.speech.empty())
            said[g.KeikaTime[g.Teban]] = step.speech;
    }
    return said;
}

const std::string kCall = "せんて、やまださん、";

TEST(SecondsMode, WholeHourGameAnnouncesTheFixedPoints)
{
    GameFields g = SenteToMove(3600);
    std::vector<std::string> said;
    for (int i = 0; i < 3600; ++i) {
        const TickStep step = CountSecond(g);
        if (i == 0) {
            EXPECT_TRUE(step.speech.empty()) << "nothing on the first second";
        }
        if (!step.speech.empty())
            said.push_back(step.speech);
    }
    std::vector<std::string> expected;
    for (int m : {50, 40, 30, 20, 10, 5, 4, 3, 2, 1})
        expected.push_back(MinutesText(kCall, m));
    expected.push_back(MainTimeSpentText(kCall, 30));
    EXPECT_EQ(said, expected);
    EXPECT_TRUE(g.IsMaxTime0[kSente]);
    EXPECT_EQ(g.KeikaTime[kSente], 0) << "the limit counts from the announcement's end";
}

TEST(SecondsMode, FourHoursIsSpeltOutAndOtherHoursUseTags)
{
    GameFields g = SenteToMove(18000);
    g.NokoriTime[kSente] = 14401;
    EXPECT_EQ(CountSecond(g).speech, "せんて、やまださん、のこりよじかんです。");
    g.NokoriTime[kSente] = 10801;
    EXPECT_EQ(CountSecond(g).speech, "せんて、やまださん、のこり<NUMK VAL=3 COUNTER=じかん>です。");
    g.NokoriTime[kSente] = 421;
    EXPECT_TRUE(CountSecond(g).speech.empty()) << "7 minutes is no announcement point";
}

TEST(SecondsMode, FullMainTimeIsNotAnnouncedAtTheStart)
{
    GameFields g = SenteToMove(7200);
    EXPECT_TRUE(CountSecond(g).speech.empty());
}

// A call point is said whenever the time passes it going down, however the time got
// above it: increments in フィッシャー, or an arbiter's correction.
struct PassedPointCase {
    const char* what;
    TimeControl mode;
    int mainTime;
    int nokori; // before the tick
    std::string said;
};

TEST(SecondsMode, CallPointsReachedFromAboveTheMainTime)
{
    const PassedPointCase cases[] = {
        {"1 min + 5 s, back at one minute", TimeControl::Fischer, 60, 61, MinutesText(kCall, 1)},
        {"10 min + 10 s, back at ten minutes", TimeControl::Fischer, 600, 601, MinutesText(kCall, 10)},
        {"5 min + 10 s, back at five minutes", TimeControl::Fischer, 300, 301, MinutesText(kCall, 5)},
        {"1 hour + 30 s, back at the hour", TimeControl::Fischer, 3600, 3601, HoursText(kCall, 1)},
        {"1 min + 5 s, above the main time", TimeControl::Fischer, 60, 63, ""},
        {"2 hours 秒読み corrected upwards", TimeControl::Byoyomi, 7200, 7201, HoursText(kCall, 2)},
    };
    for (const PassedPointCase& c : cases) {
        GameFields g = SenteToMove(c.mainTime);
        g.TimeMode = c.mode;
        g.NokoriTime[kSente] = c.nokori;
        EXPECT_EQ(CountSecond(g).speech, c.said) << c.what;
    }
}

TEST(Fischer, OneMinutePlusFiveNamesTheSideBeforeTheCount)
{
    // Sente plays a move of 3 s after the start (57 + 5 = 62), then thinks on.
    GameFields g = SenteToMove(60);
    g.TimeMode = TimeControl::Fischer;
    g.IncrementTime = 5;
    g.NokoriTime[kSente] = 62;
    const auto said = RunTicks(g, 12);
    ASSERT_TRUE(said.count(2)) << "no call when one minute was left";
    EXPECT_EQ(said.at(2), MinutesText(kCall, 1));
    EXPECT_EQ(said.at(12), SecondsLeftText(50));
}

TEST(WholeMinuteMode, SecondsShortOfAMinuteAreNeverCharged)
{
    GameFields g = SenteToMove(3600, true);
    int progress = -1;
    for (int k = 1; k <= 59; ++k)
        progress = CountSecond(g).progress;
    EXPECT_EQ(g.NokoriTime[kSente], 3600);
    EXPECT_EQ(progress, 1);

    const TickStep sixty = CountSecond(g);
    EXPECT_EQ(g.NokoriTime[kSente], 3540);
    EXPECT_EQ(sixty.progress, 60) << "the bar refills when the minute is charged";
    EXPECT_TRUE(sixty.speech.empty()) << "the new remaining time is said one second later";
}

TEST(WholeMinuteMode, RemainingTimeComesOnTheSecondAfterTheCharge)
{
    GameFields g = SenteToMove(3600, true);
    g.NokoriTime[kSente] = 660;
    const auto said = RunTicks(g, 61);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said.at(61), MinutesText(kCall, 10));
}

TEST(WholeMinuteMode, CountdownCallsMinutesAndSeconds)
{
    GameFields g = SenteToMove(3600, true);
    g.SpeakNokoriSeconds_MaxMin[kSente] = 10;
    g.SpeakNokoriSeconds_FirstSec[kSente] = 30;
    g.NokoriTime[kSente] = 600;
    const auto said = RunTicks(g, 120);
    const std::map<int, std::string> expected{
        {30, SecondOfMinuteText(30)}, {40, SecondOfMinuteText(40)},  {50, SecondOfMinuteText(50)},
        {55, SecondOfMinuteText(55)}, {61, MinutesText(kCall, 9)},    {90, SecondOfMinuteText(30)},
        {100, SecondOfMinuteText(40)}, {110, SecondOfMinuteText(50)}, {115, SecondOfMinuteText(55)},
    };
    EXPECT_EQ(said, expected);
}

TEST(WholeMinuteMode, FiftySecondsFromFirstSecondFifty)
{
    GameFields g = SenteToMove(3600, true);
    g.SpeakNokoriSeconds_MaxMin[kSente] = 30;
    g.SpeakNokoriSeconds_FirstSec[kSente] = 50;
    g.NokoriTime[kSente] = 1200;
    const auto said = RunTicks(g, 59);
    EXPECT_EQ(said, (std::map<int, std::string>{{50, SecondOfMinuteText(50)}, {55, SecondOfMinuteText(55)}}));
}

TEST(WholeMinuteMode, HoursAndMinutesInsideTheCountdown)
{
    GameFields g = SenteToMove(7200, true);
    g.SpeakNokoriSeconds_MaxMin[kSente] = 90;
    g.NokoriTime[kSente] = 4560;
    const auto said = RunTicks(g, 61);
    ASSERT_EQ(said.count(61), 1u);
    EXPECT_EQ(said.at(61), HoursMinutesText(kCall, 1, 15));
}

TEST(WholeMinuteMode, SilencedSideHearsNothingWithoutCountdown)
{
    GameFields g = SenteToMove(18000, true);
    g.IsNoSpeakNokoriTime[kSente] = true;
    EXPECT_TRUE(RunTicks(g, 60 * 180).empty()) << "not even at whole hours";
}

TEST(WholeMinuteMode, SilencedSideStillHearsItsCountdown)
{
    GameFields g = SenteToMove(7200, true);
    g.IsNoSpeakNokoriTime[kSente] = true;
    g.SpeakNokoriSeconds_MaxMin[kSente] = 120;
    g.NokoriTime[kSente] = 3660;
    const auto said = RunTicks(g, 61);
    EXPECT_EQ(said.at(61), HoursText(kCall, 1));
}

TEST(MainTimeSpent, LastSecondSwitchesToTheLimit)
{
    GameFields g = SenteToMove(3600);
    g.NokoriTime[kSente] = 1;
    g.KeikaTime[kSente] = 17;
    const TickStep step = CountSecond(g);
    EXPECT_EQ(step.kind, TickCase::MainTimeSpent);
    EXPECT_EQ(step.speech, MainTimeSpentText(kCall, 30));
    EXPECT_TRUE(g.IsMaxTime0[kSente]);
    EXPECT_EQ(g.KeikaTime[kSente], 0);
    const TickStep next = CountSecond(g);
    EXPECT_EQ(next.kind, TickCase::Limit);
    EXPECT_EQ(g.KeikaTime[kSente], 1);
}

// The end of the main time is said over the running limit, in the longest form that ends
// before the limit's first call; the limit's calls keep their seconds from the end of the
// main time.
struct EndOfMainTimeCase {
    const char* what;
    TimeControl mode;
    bool wholeMinutes;
    int limit;
    std::string yomi;
    std::string said;
    int firstCall; // the used time of the limit's first call
};

const std::string kLongYomi = "じゅげむじゅげむごこうのすりきれかいじゃりすいぎょのすいぎょうまつ"; // 29 morae

TEST(MainTimeSpent, TheAnnouncementEndsBeforeTheLimitsFirstCall)
{
    const std::string longCall = "せんて、" + kLongYomi + "さん、";
    const std::string units = "こうりょじかんは、のこり<NUMK VAL=10 COUNTER=かい>です。";
    const EndOfMainTimeCase cases[] = {
        {"30 s", TimeControl::Byoyomi, false, 30, "やまだ", MainTimeSpentText(kCall, 30), 10},
        {"60 s", TimeControl::Byoyomi, false, 60, "やまだ", MainTimeSpentText(kCall, 60), 10},
        {"20 s", TimeControl::Byoyomi, false, 20, "やまだ", MainTimeSpentText(kCall, 20), 10},
        {"whole minutes, 30 s", TimeControl::Byoyomi, true, 30, "やまだ", MainTimeSpentText(kCall, 30), 10},
        {"15 s: the count starts at 6", TimeControl::Byoyomi, false, 15, "やまだ", MainTimeSpentShortText(kCall), 6},
        {"12 s: the count starts at 3", TimeControl::Byoyomi, false, 12, "やまだ", MainTimeSpentShortText("せんて、"), 3},
        {"10 s: the count starts at once", TimeControl::Byoyomi, false, 10, "やまだ", "", 1},
        {"whole minutes, 10 s", TimeControl::Byoyomi, true, 10, "やまだ", "", 1},
        {"a long name", TimeControl::Byoyomi, false, 30, kLongYomi, MainTimeSpentShortText(longCall), 10},
        {"units follow", TimeControl::Kouryo, false, 30, "やまだ", MainTimeSpentShortText(kCall) + units, 10},
        {"units follow a minute", TimeControl::Kouryo, false, 60, "やまだ", MainTimeSpentShortText(kCall) + units, 10},
    };
    for (const EndOfMainTimeCase& c : cases) {
        GameFields g = SenteToMove(60, c.wholeMinutes);
        g.TimeMode = c.mode;
        g.LimitTime = {c.limit, c.limit};
        g.TaiKyokushaYomi[kSente] = c.yomi;
        for (int i = 1; i < 60; ++i)
            CountSecond(g);
        const TickStep spent = CountSecond(g);
        ASSERT_EQ(spent.kind, TickCase::MainTimeSpent) << c.what;
        EXPECT_EQ(spent.speech, c.said) << c.what;
        EXPECT_EQ(g.KeikaTime[kSente], 0) << c.what << ": the limit starts on the second the main time ends";
        const auto said = RunTicks(g, c.limit - 1);
        ASSERT_FALSE(said.empty()) << c.what;
        EXPECT_EQ(said.begin()->first, c.firstCall) << c.what;
    }
}

struct StartCase {
    const char* what;
    TimeControl mode;
    int mainTime;
    int limit;
    bool announced;
};

// The first move is charged from the press; the start is said only where it ends before
// the move's first call.
TEST(GameStart, TheStartIsSaidWhereItEndsBeforeTheFirstCall)
{
    const StartCase cases[] = {
        {"an hour and 30 s", TimeControl::Byoyomi, 3600, 30, true},
        {"no main time, 30 s", TimeControl::Byoyomi, 0, 30, true},
        {"no main time, 10 s", TimeControl::Byoyomi, 0, 10, false},
        {"切れ負け, a minute", TimeControl::Kiremake, 60, 30, true},
        {"切れ負け, 10 s", TimeControl::Kiremake, 10, 30, false},
    };
    for (const StartCase& c : cases) {
        GameFields g = SenteToMove(c.mainTime);
        g.TimeMode = c.mode;
        g.LimitTime = {c.limit, c.limit};
        EXPECT_EQ(StartAnnouncement(g), c.announced ? kStartText : "") << c.what;
    }
}

struct LimitCase {
    int limit;
    std::map<int, std::string> said;
};

TEST(PerMoveLimit, TensThenLastNineThenTimeOver)
{
    const LimitCase cases[] = {
        {30, {{10, TensOfLimitText(10)}, {20, TensOfLimitText(20)}, {21, LastSecondsText(1)},
              {22, LastSecondsText(2)}, {23, LastSecondsText(3)}, {24, LastSecondsText(4)},
              {25, LastSecondsText(5)}, {26, LastSecondsText(6)}, {27, LastSecondsText(7)},
              {28, LastSecondsText(8)}, {29, LastSecondsText(9)}}},
        {10, {{1, LastSecondsText(1)}, {2, LastSecondsText(2)}, {3, LastSecondsText(3)},
              {4, LastSecondsText(4)}, {5, LastSecondsText(5)}, {6, LastSecondsText(6)},
              {7, LastSecondsText(7)}, {8, LastSecondsText(8)}, {9, LastSecondsText(9)}}},
    };
    for (const LimitCase& c : cases) {
        GameFields g = SenteToMove(0);
        g.LimitTime = {c.limit, c.limit};
        std::map<int, std::string> said;
        for (int k = 1; k < c.limit; ++k) {
            const TickStep step = CountSecond(g);
            EXPECT_EQ(step.kind, TickCase::Limit);
            if (!step.speech.empty())
                said[k] = step.speech;
        }
        EXPECT_EQ(said, c.said) << "limit " << c.limit;
        const TickStep over = CountSecond(g);
        EXPECT_EQ(over.kind, TickCase::TimeOver);
        EXPECT_EQ(over.speech, kTimeOverText);
    }
}

TEST(PerMoveLimit, SixtySecondsCallsEveryTen)
{
    GameFields g = SenteToMove(0);
    g.LimitTime = {60, 60};
    const auto said = RunTicks(g, 59);
    for (int k : {10, 20, 30, 40, 50})
        EXPECT_EQ(said.at(k), TensOfLimitText(k));
    EXPECT_EQ(said.at(51), LastSecondsText(1));
    EXPECT_EQ(said.size(), 14u);
}

TEST(PerMoveLimit, GoteToMoveCountsGote)
{
    GameFields g = SenteToMove(0);
    g.Teban = kGote;
    CountSecond(g);
    EXPECT_EQ(g.KeikaTime[kGote], 1);
    EXPECT_EQ(g.KeikaTime[kSente], 0);
}

} // namespace
