// SPDX-License-Identifier: GPL-3.0-or-later
// The four time controls over whole games on the clock's own tick: what each second
// charges and says, when units are spent, the increments, the end of the time, and a
// game saved in the middle of a unit that plays on exactly.
#include "clock/announcements.h"
#include "clock/replay.h"
#include "clock/tick.h"
#include "clock/time_control.h"
#include "clock/time_display.h"
#include "storage/game_file.h"
#include "storage/recovery.h"
#include "storage/settings_file.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

const std::string kSenteCall = "せんて、やまださん、";
const std::string kGoteCall = "ご'て、かわぐちさん、";

GameFields Game(TimeControl mode, int mainTime, int limit = 30)
{
    GameFields g;
    g.TimeMode = mode;
    g.MaxTime = {mainTime, mainTime};
    g.LimitTime = {limit, limit};
    ResetTimes(g);
    g.Teban = kSente;
    return g;
}

// One second of the clock, as the window sees it.
struct Second {
    TickCase kind;
    std::string speech;
};

// The next `seconds` ticks of the side to move, keyed by the tick's number (1 = the
// first second of the run).
std::map<int, Second> Play(GameFields& g, int seconds)
{
    std::map<int, Second> ticks;
    for (int i = 1; i <= seconds; ++i) {
        const TickStep step = CountSecond(g);
        ticks[i] = {step.kind, step.speech};
        if (step.kind == TickCase::TimeOver)
            break;
    }
    return ticks;
}

// The spoken seconds only.
std::map<int, std::string> Said(const std::map<int, Second>& ticks)
{
    std::map<int, std::string> said;
    for (const auto& [i, s] : ticks)
        if (!s.speech.empty())
            said[i] = s.speech;
    return said;
}

// The move ends: as the turn change does it.
void Move(GameFields& g)
{
    EndMove(g, g.Teban);
    ++g.Tesu;
    g.Teban = 1 - g.Teban;
    g.KeikaTime[g.Teban] = 0;
}

TEST(SuddenDeath, TheLastMinuteIsCountedAndItsEndLosesTheGame)
{
    GameFields g = Game(TimeControl::Kiremake, 120);
    const std::map<int, Second> ticks = Play(g, 200);
    std::map<int, std::string> expected{
        {60, kSenteCall + "のこり<NUMK VAL=1 COUNTER=ふん>です。"},
        {70, "のこり<NUMK VAL=50 COUNTER=びょう>。"},
        {80, "のこり<NUMK VAL=40 COUNTER=びょう>。"},
        {90, "のこり<NUMK VAL=30 COUNTER=びょう>。"},
        {100, "のこり<NUMK VAL=20 COUNTER=びょう>。"},
        {110, "<NUMK VAL=10 COUNTER=びょう>。"},
        {120, "たいむお'ーばー。"},
    };
    for (int left = 9; left >= 1; --left)
        expected[120 - left] = "<NUM VAL=" + std::to_string(left) + ">。";
    EXPECT_EQ(Said(ticks), expected);
    ASSERT_EQ(ticks.size(), 120u) << "the time over is the last second";
    EXPECT_EQ(ticks.at(120).kind, TickCase::TimeOver);
    for (const auto& [i, s] : ticks)
        EXPECT_NE(s.kind, TickCase::MainTimeSpent) << "no per-move limit follows, at " << i;
    EXPECT_FALSE(g.IsMaxTime0[kSente]);
    const PanelTexts shown = DrawTimeTexts(g, kSente);
    EXPECT_TRUE(shown.underLimit) << "the red panel of a time that is over";
    EXPECT_EQ(shown.figures, "00:00:00");
}

TEST(SuddenDeath, TheSecondsAreCountedEvenWithoutTheRegularCalls)
{
    GameFields g = Game(TimeControl::Kiremake, 60);
    g.IsNoSpeakNokoriTime = {true, true};
    const std::map<int, std::string> said = Said(Play(g, 60));
    ASSERT_EQ(said.count(10), 1u);
    EXPECT_EQ(said.at(10), "のこり<NUMK VAL=50 COUNTER=びょう>。");
    EXPECT_EQ(said.at(59), "<NUM VAL=1>。");
}

TEST(Fischer, EveryCompletedMoveAddsTheIncrementToItsPlayer)
{
    GameFields g = Game(TimeControl::Fischer, 60);
    g.IncrementTime = 10;
    Play(g, 5);
    Move(g); // sente used 5 s: 55 + 10
    EXPECT_EQ(g.NokoriTime[kSente], 65);
    Play(g, 20);
    Move(g); // gote used 20 s: 40 + 10
    EXPECT_EQ(g.NokoriTime[kGote], 50);
    EXPECT_EQ(DrawTimeTexts(g, kGote).figures, "00:00:50") << "seconds shown";

    // Running out is the end, whatever was added before.
    const std::map<int, Second> ticks = Play(g, 100);
    EXPECT_EQ(ticks.rbegin()->first, 65);
    EXPECT_EQ(ticks.rbegin()->second.kind, TickCase::TimeOver);
    EXPECT_EQ(Said(ticks).at(64), "<NUM VAL=1>。");
}

TEST(Fischer, AnIncrementNeverPushesTheTimePastWhatTheFilesKeep)
{
    GameFields g = Game(TimeControl::Fischer, kMaxShownSeconds);
    g.IncrementTime = 600;
    Move(g);
    EXPECT_EQ(g.NokoriTime[kSente], kMaxShownSeconds);
}

TEST(Fischer, WholeMinuteModeDoesNotApply)
{
    GameFields g = Game(TimeControl::Fischer, 600);
    g.IsNoNokoriSecond = true; // as an older file might leave it
    Play(g, 7);
    EXPECT_EQ(g.NokoriTime[kSente], 593);
    EXPECT_EQ(DrawTimeTexts(g, kSente).figures, "00:09:53");
}

TEST(Kouryo, UnitsAreSpentPastTheLimitAndTheLastOneEndsInTimeOver)
{
    // NHK style: no main time, 30 s a move, here two units of a minute.
    GameFields g = Game(TimeControl::Kouryo, 0);
    g.KouryoCount = 2;
    g.KouryoTime = 60;
    ResetTimes(g);
    const std::map<int, Second> ticks = Play(g, 200);

    std::map<int, std::string> expected{
        {10, "<NUMK VAL=10 COUNTER=びょう>。"},
        {20, "<NUMK VAL=20 COUNTER=びょう>。"},
        {30, kSenteCall + "こうりょじかん、<NUMK VAL=1 COUNTER=かいめ>。のこり<NUMK VAL=1 COUNTER=かい>です。"},
        {90, kSenteCall + "こうりょじかん、<NUMK VAL=2 COUNTER=かいめ>。これが/さ'いごです。"},
        {150, "たいむお'ーばー。"},
    };
    for (int i = 1; i <= 9; ++i)
        expected[20 + i] = "<NUM VAL=" + std::to_string(i) + ">。";
    // Inside each unit the count of a limit of its length: the tens, then the last nine.
    for (int unitStart : {30, 90}) {
        for (int ten = 10; ten <= 50; ten += 10)
            expected[unitStart + ten] = "<NUMK VAL=" + std::to_string(ten) + " COUNTER=びょう>。";
        for (int i = 1; i <= 9; ++i)
            expected[unitStart + 50 + i] = "<NUM VAL=" + std::to_string(i) + ">。";
    }
    EXPECT_EQ(Said(ticks), expected);
    EXPECT_EQ(ticks.at(30).kind, TickCase::KouryoStarted);
    EXPECT_EQ(ticks.at(90).kind, TickCase::KouryoStarted);
    EXPECT_EQ(ticks.at(150).kind, TickCase::TimeOver);
    EXPECT_EQ(g.KouryoNokori[kSente], 0);
}

TEST(Kouryo, AMoveThatEndsInsideAUnitEndsItAndTheNextMoveHasItsLimitAgain)
{
    GameFields g = Game(TimeControl::Kouryo, 0);
    g.KouryoCount = 3;
    ResetTimes(g);
    Play(g, 45); // 15 s into the first unit
    EXPECT_EQ(DrawTimeTexts(g, kSente).figures, "015") << "the figures count the unit";
    EXPECT_EQ(DrawTimeTexts(g, kSente).usedLine, "考慮1回目 残り2回");
    Move(g);
    EXPECT_EQ(g.KouryoNokori[kSente], 2) << "the rest of the unit is gone, not given back";
    EXPECT_EQ(g.KouryoUsing[kSente], 0);
    Move(g); // gote answers at once
    EXPECT_EQ(DrawTimeTexts(g, kSente).usedLine, "考慮時間 残り2回");
    const std::map<int, Second> ticks = Play(g, 30);
    EXPECT_EQ(ticks.at(29).speech, "<NUM VAL=9>。") << "the limit counts from nothing again";
    EXPECT_EQ(ticks.at(30).speech,
              kSenteCall + "こうりょじかん、<NUMK VAL=2 COUNTER=かいめ>。のこり<NUMK VAL=1 COUNTER=かい>です。");
}

TEST(Kouryo, AMoveEndingOnTheSecondItsUnitBeganHasSpentIt)
{
    // The same press would have lost on time under 秒読み: the limit was reached.
    GameFields g = Game(TimeControl::Kouryo, 0);
    ResetTimes(g);
    Play(g, 30);
    Move(g);
    EXPECT_EQ(g.KouryoNokori[kSente], g.KouryoCount - 1);
}

TEST(Kouryo, TheEndOfTheMainTimeTellsTheUnitsWhileTheLimitRuns)
{
    GameFields g = Game(TimeControl::Kouryo, 60);
    g.Teban = kGote;
    const std::map<int, Second> ticks = Play(g, 60);
    ASSERT_EQ(ticks.at(60).kind, TickCase::MainTimeSpent);
    // The whole instruction and the units would run past the limit's call at 10 s.
    EXPECT_EQ(ticks.at(60).speech,
              kGoteCall + "もちじかんが/なくなりました。こうりょじかんは、のこり<NUMK VAL=10 COUNTER=かい>です。");
    EXPECT_EQ(g.KeikaTime[kGote], 0);
    EXPECT_EQ(Said(Play(g, 30)).at(30).substr(0, kGoteCall.size()), kGoteCall);
}

TEST(Kouryo, WholeMinuteModeChargesTheMainTimeByTheMinute)
{
    GameFields g = Game(TimeControl::Kouryo, 120);
    g.IsNoNokoriSecond = true;
    Play(g, 59);
    EXPECT_EQ(g.NokoriTime[kSente], 120);
    Move(g);
    Move(g);
    Play(g, 120);
    EXPECT_EQ(g.NokoriTime[kSente], 0);
    EXPECT_TRUE(g.IsMaxTime0[kSente]);
}

TEST(Kouryo, APausedGameSavedInsideAUnitPlaysOnExactly)
{
    GameFields g = Game(TimeControl::Kouryo, 0);
    g.KouryoCount = 4;
    g.KouryoTime = 40;
    ResetTimes(g);
    Play(g, 47); // 17 s into the first of four 40-second units
    GameFields straight = g;

    for (const bool recovery : {false, true}) {
        ProfileFile file;
        std::string bytes;
        if (recovery) {
            bytes = RecoveryCopyBytes(g, {"対局", true}, false, {2026, 12, 15, 10, 0, 0, 0, 2});
        } else {
            WriteGame(file, g, {"対局", true});
            bytes = file.Serialize();
        }
        ProfileFile back = ProfileFile::Parse(bytes);
        GameFields loaded = recovery ? ReadRecoveryCopy(bytes, GameFields{}, "x").game.fields
                                     : ReadGame(back, GameFields{}, "x").fields;
        loaded.IsTurnEnable = true;
        GameFields reference = straight;
        EXPECT_EQ(Said(Play(loaded, 200)), Said(Play(reference, 200))) << (recovery ? "recovery copy" : "saved game");
        EXPECT_EQ(loaded.KouryoNokori, reference.KouryoNokori);
    }
}

TEST(Replay, OtherModesExchangeTheTimesAndUnitsAsTheyStand)
{
    GameFields g = Game(TimeControl::Kouryo, 3600);
    g.NokoriTime = {1200, 0};
    g.IsMaxTime0 = {false, true};
    g.KouryoNokori = {10, 7};
    PrepareReplay(g);
    EXPECT_EQ(g.NokoriTime, (std::array<int, 2>{0, 1200})) << "no hour given back";
    EXPECT_EQ(g.KouryoNokori, (std::array<int, 2>{7, 10}));
    EXPECT_TRUE(g.IsMaxTime0[kSente]);

    GameFields byoyomi = Game(TimeControl::Byoyomi, 3600);
    byoyomi.NokoriTime = {1200, 0};
    PrepareReplay(byoyomi);
    EXPECT_EQ(byoyomi.NokoriTime, (std::array<int, 2>{3600, 3600})) << "the one-hour rule of 秒読み stays";

    GameFields handicap = Game(TimeControl::Byoyomi, 3600);
    handicap.MaxTime = {3600, 1800};
    handicap.NokoriTime = {1200, 300};
    PrepareReplay(handicap);
    EXPECT_EQ(handicap.MaxTime, (std::array<int, 2>{1800, 3600})) << "each player keeps their own main time";
    EXPECT_EQ(handicap.NokoriTime, (std::array<int, 2>{300, 1200}));
}

TEST(DifferentMainTimes, EachSideStartsWithItsOwn)
{
    GameFields g = Game(TimeControl::Byoyomi, 3600);
    g.MaxTime[kGote] = 1800;
    ResetTimes(g);
    EXPECT_EQ(g.NokoriTime, (std::array<int, 2>{3600, 1800}));
    g.Teban = kGote;
    const std::map<int, std::string> said = Said(Play(g, 600));
    EXPECT_EQ(said.at(600), kGoteCall + "のこり<NUMK VAL=20 COUNTER=ふん>です。");
}

struct InfoCase {
    TimeControl mode;
    const char* caption;
    const char* value;
};

TEST(InfoPanel, NamesTheControlInEveryMode)
{
    const InfoCase cases[] = {
        {TimeControl::Byoyomi, "消費後1手", "30秒以内"},
        {TimeControl::Kiremake, "消費後", "切れ負け"},
        {TimeControl::Kouryo, "1手30秒・考慮", "1分×10回"},
        {TimeControl::Fischer, "1手ごとに加算", "+10秒"},
    };
    for (const InfoCase& c : cases) {
        const ControlTexts t = ControlInfoTexts(Game(c.mode, 600));
        EXPECT_EQ(t.caption, c.caption);
        EXPECT_EQ(t.value, c.value);
    }
}

// --- files ---

GameFields Configured(TimeControl mode)
{
    GameFields g = Game(mode, 1800, 40);
    g.MaxTime[kGote] = 900;
    g.IncrementTime = 15;
    g.KouryoCount = 5;
    g.KouryoTime = 120;
    return g;
}

TEST(TimeControlFiles, EveryModeComesBackFromTheSettingsFile)
{
    for (const TimeControl mode :
         {TimeControl::Byoyomi, TimeControl::Kiremake, TimeControl::Kouryo, TimeControl::Fischer}) {
        ProfileFile f;
        WriteSettings(f, Configured(mode), {}, {false, 800, 480});
        ProfileFile back = ProfileFile::Parse(f.Serialize());
        GameFields g;
        WindowSettings w;
        ReadSettings(back, g, w);
        EXPECT_EQ(g.TimeMode, mode);
        EXPECT_EQ(g.MaxTime, (std::array<int, 2>{1800, 900}));
        EXPECT_EQ(g.NokoriTime, (std::array<int, 2>{1800, 900}));
        EXPECT_EQ(g.IncrementTime, 15);
        EXPECT_EQ(g.KouryoCount, 5);
        EXPECT_EQ(g.KouryoTime, 120);
    }
}

TEST(TimeControlFiles, OneMainTimeKeepsTheOneKeyItAlwaysHad)
{
    ProfileFile f = ProfileFile::Parse("[MaxTimeGote]\nValue=900\n");
    GameFields g = Game(TimeControl::Byoyomi, 1800);
    WriteSettings(f, g, {}, {false, 800, 480});
    EXPECT_FALSE(f.HasSection("MaxTimeGote")) << "a stale gote time would come back";
}

TEST(TimeControlFiles, FilesWithoutTheSectionsAreByoyomiAsBefore)
{
    ProfileFile settings = ProfileFile::Parse("[MaxTime]\nValue=5400\n[LimitTime]\nValue=60\n[IsNoNokoriSecond]\nValue=1\n");
    GameFields g;
    WindowSettings w;
    ReadSettings(settings, g, w);
    EXPECT_EQ(g.TimeMode, TimeControl::Byoyomi);
    EXPECT_EQ(g.MaxTime, (std::array<int, 2>{5400, 5400}));
    EXPECT_TRUE(g.IsNoNokoriSecond);

    ProfileFile game = ProfileFile::Parse("[Teban]\nValue=0\n[NokoriTime]\n0=100\n1=0\n");
    const LoadedGame loaded = ReadGame(game, GameFields{}, "x");
    EXPECT_EQ(loaded.fields.TimeMode, TimeControl::Byoyomi);
    EXPECT_EQ(loaded.fields.KouryoUsing, (std::array<int, 2>{0, 0}));
}

struct ClampCase {
    const char* text;
    TimeControl mode;
    int increment, count, unit, gote;
    bool wholeMinutes;
};

TEST(TimeControlFiles, ValuesOutOfRangeReadAsTheNearestAllowed)
{
    const ClampCase cases[] = {
        {"[TimeMode]\nValue=7\n[IncrementTime]\nValue=0\n", TimeControl::Fischer, 1, 10, 60, 3600, false},
        {"[TimeMode]\nValue=-1\n[IncrementTime]\nValue=9999\n", TimeControl::Byoyomi, 600, 10, 60, 3600, true},
        {"[TimeMode]\nValue=2\n[KouryoCount]\nValue=0\n[KouryoTime]\nValue=5\n", TimeControl::Kouryo, 10, 1, 30, 3600,
         true},
        {"[KouryoCount]\nValue=500\n[KouryoTime]\nValue=100000\n[MaxTimeGote]\nValue=-5\n", TimeControl::Byoyomi, 10,
         99, 600, 0, true},
        {"[TimeMode]\nValue=1\n[MaxTimeGote]\nValue=0\n", TimeControl::Kiremake, 10, 10, 60, 60, false},
        {"[TimeMode]\nValue=x\n", TimeControl::Byoyomi, 10, 10, 60, 3600, true},
    };
    for (const ClampCase& c : cases) {
        ProfileFile f = ProfileFile::Parse(std::string("[MaxTime]\nValue=3600\n[IsNoNokoriSecond]\nValue=1\n") + c.text);
        GameFields g;
        WindowSettings w;
        ReadSettings(f, g, w);
        EXPECT_EQ(g.TimeMode, c.mode) << c.text;
        EXPECT_EQ(g.IncrementTime, c.increment) << c.text;
        EXPECT_EQ(g.KouryoCount, c.count) << c.text;
        EXPECT_EQ(g.KouryoTime, c.unit) << c.text;
        EXPECT_EQ(g.MaxTime[kGote], c.gote) << c.text;
        EXPECT_EQ(g.IsNoNokoriSecond, c.wholeMinutes) << c.text;
    }
}

TEST(TimeControlFiles, UnitsInUseAreKeptWithinWhatTheGameAllows)
{
    ProfileFile f = ProfileFile::Parse("[Teban]\nValue=0\n[TimeMode]\nValue=2\n[KouryoCount]\nValue=5\n"
                                       "[NokoriTime]\n0=0\n1=600\n[KouryoNokori]\n0=9\n1=-3\n"
                                       "[KouryoUsing]\n0=4\n1=2\n");
    const GameFields g = ReadGame(f, GameFields{}, "x").fields;
    EXPECT_EQ(g.KouryoNokori, (std::array<int, 2>{5, 0}));
    EXPECT_EQ(g.KouryoUsing[kSente], 0) << "no units spent when all are left";
    EXPECT_EQ(g.KouryoUsing[kGote], 0) << "no unit in use with main time left";
}

} // namespace
