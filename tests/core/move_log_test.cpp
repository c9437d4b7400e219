// SPDX-License-Identifier: GPL-3.0-or-later
// The log as a game produces it: the real one-second tick charges the time, and each
// press ends the move the way the window's turn change does.
#include "clock/move_log.h"
#include "clock/replay.h"
#include "clock/tick.h"
#include "clock/time_control.h"
#include "clock/time_correction.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock for a game: fields, log and a wall clock that moves with every second.
struct Game {
    GameFields g;
    MoveLog log;
    int wall = 10 * 3600; // seconds since midnight

    std::string at() const
    {
        LocalDateTime t{2026, 12, 15, wall / 3600, wall / 60 % 60, wall % 60};
        return LogStamp(t);
    }
    // As the window's turn change: the first press starts, every other ends a move.
    void press()
    {
        if (g.Teban == kNoSide) {
            g.Teban = kSente;
            LogStart(log, g, at());
        } else {
            ++g.Tesu;
            EndMoveAndLog(g, log, at());
            g.Teban = 1 - g.Teban;
        }
        g.KeikaTime[g.Teban] = 0;
    }
    // The clock runs `seconds`; returns the kind of the last tick.
    TickCase run(int seconds)
    {
        TickCase last = TickCase::MainTime;
        for (int i = 0; i < seconds; ++i) {
            last = CountSecond(g).kind;
            ++wall;
            if (last == TickCase::TimeOver)
                break;
        }
        return last;
    }
    const LogEntry& last() const { return log.entries.back(); }
};

Game NewGame(TimeControl mode, int mainTime, bool wholeMinutes = false)
{
    Game game;
    game.g.TimeMode = mode;
    game.g.MaxTime = {mainTime, mainTime};
    game.g.IsNoNokoriSecond = wholeMinutes;
    game.g.KouryoCount = 2;
    game.g.KouryoTime = 60;
    ResetTimes(game.g);
    return game;
}

struct MoveCase {
    const char* name;
    TimeControl mode;
    int mainTime;
    bool wholeMinutes;
    std::vector<int> seconds; // each move's thinking time, sente first
    // What the log says of the last move:
    int used, nokori, kouryoUsed, increment;
};

class MoveEntries : public testing::TestWithParam<MoveCase> {};

TEST_P(MoveEntries, LastMoveIsLoggedWithItsWholeTime)
{
    const MoveCase& c = GetParam();
    Game game = NewGame(c.mode, c.mainTime, c.wholeMinutes);
    game.press();
    for (int s : c.seconds) {
        game.run(s);
        game.press();
    }
    const LogEntry& e = game.last();
    EXPECT_EQ(e.kind, LogKind::Move);
    EXPECT_EQ(e.tesu, static_cast<int>(c.seconds.size()));
    EXPECT_EQ(e.side, c.seconds.size() % 2 == 1 ? kSente : kGote);
    EXPECT_EQ(e.used, c.used);
    EXPECT_EQ(e.nokori[e.side], c.nokori);
    EXPECT_EQ(e.kouryoUsed, c.kouryoUsed);
    EXPECT_EQ(e.increment, c.increment);
}

const MoveCase kMoves[] = {
    {"MainTimeOnly", TimeControl::Byoyomi, 600, false, {20}, 20, 580, 0, 0},
    // 60 s of main time, then 10 under the limit: KeikaTime began again at 0.
    {"RunsIntoTheLimit", TimeControl::Byoyomi, 60, false, {5, 70}, 70, 0, 0, 0},
    {"WhollyUnderTheLimit", TimeControl::Byoyomi, 60, false, {61, 1, 25}, 25, 0, 0, 0},
    {"NoMainTime", TimeControl::Byoyomi, 0, false, {12}, 12, 0, 0, 0},
    // Whole minutes: 75 s used, one minute charged.
    {"WholeMinutesDropSeconds", TimeControl::Byoyomi, 600, true, {75}, 75, 540, 0, 0},
    {"WholeMinutesRunOut", TimeControl::Byoyomi, 120, true, {1, 130}, 130, 0, 0, 0},
    {"Increment", TimeControl::Fischer, 60, false, {15}, 15, 55, 0, 10},
    // Main time 60, limit 30, then a unit of 60 s: 60 + 30 + 20.
    {"KouryoUnit", TimeControl::Kouryo, 60, false, {110}, 110, 0, 1, 0},
    {"SuddenDeath", TimeControl::Kiremake, 300, false, {4, 7, 100}, 100, 196, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Log, MoveEntries, testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveLogGame, WholeGameWithPausesReplayTimeOverAndCorrection)
{
    Game game = NewGame(TimeControl::Byoyomi, 60);
    game.g.LimitTime = {10, 10};
    game.press();         // start, 10:00:00
    game.run(8);
    game.press();         // 1: sente 8
    game.run(3);
    LogPause(game.log, game.g, game.at());
    game.wall += 600;     // ten minutes of a break do not count
    LogResume(game.log, game.g, game.at());
    game.run(4);
    game.press();         // 2: gote 3 + 4
    // The arbiter gives sente 30 s more during its move.
    game.run(2);
    const int was = game.g.NokoriTime[kSente];
    game.g.NokoriTime[kSente] += 30;
    AppendCorrection(game.log, game.g, {{kSente, Figure::Nokori, was, was + 30}, {kGote, Figure::Keika, 0, 0}},
                     game.at());
    // The rest of the main time and the whole limit: the move ends on time.
    ASSERT_EQ(game.run(1000), TickCase::TimeOver);
    LogTimeOver(game.log, game.g, game.at());
    game.press();         // 3: the players go on after the time over
    game.run(1);
    LogPause(game.log, game.g, game.at());
    PrepareReplay(game.g);
    LogReplay(game.log, game.g, game.at());
    game.press();         // the replay's first press
    game.run(6);
    game.press();         // replay 1: the new sente 6
    game.run(9);
    ASSERT_EQ(game.run(2), TickCase::TimeOver); // gote had no main time left: 10 s limit
    LogTimeOver(game.log, game.g, game.at());
    LogResult(game.log, game.g, kSente, game.at());

    struct Row {
        LogKind kind;
        int side, tesu, used;
        std::string at;
    };
    const std::vector<Row> expected = {
        {LogKind::Start, kSente, 0, 0, "2026/12/15 10:00:00"},
        {LogKind::Move, kSente, 1, 8, "2026/12/15 10:00:08"},
        {LogKind::Pause, kGote, 1, 3, "2026/12/15 10:00:11"},
        {LogKind::Resume, kGote, 1, 3, "2026/12/15 10:10:11"},
        {LogKind::Move, kGote, 2, 7, "2026/12/15 10:10:15"},
        {LogKind::Correction, kSente, 2, 0, "2026/12/15 10:10:17"},
        // 52 + 30 of main time for the move, then the 10 s limit.
        {LogKind::TimeOver, kSente, 2, 92, "2026/12/15 10:11:47"},
        {LogKind::Move, kSente, 3, 92, "2026/12/15 10:11:47"},
        {LogKind::Pause, kGote, 3, 1, "2026/12/15 10:11:48"},
        {LogKind::Replay, kNoSide, 0, 0, "2026/12/15 10:11:48"},
        {LogKind::Start, kSente, 0, 0, "2026/12/15 10:11:48"},
        {LogKind::Move, kSente, 1, 6, "2026/12/15 10:11:54"},
        {LogKind::TimeOver, kGote, 1, 10, "2026/12/15 10:12:04"},
        {LogKind::Result, kSente, 1, 0, "2026/12/15 10:12:04"},
    };
    ASSERT_EQ(game.log.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const LogEntry& e = game.log.entries[i];
        SCOPED_TRACE("entry " + std::to_string(i) + " " + KindName(e.kind));
        EXPECT_EQ(e.kind, expected[i].kind);
        EXPECT_EQ(e.side, expected[i].side);
        EXPECT_EQ(e.tesu, expected[i].tesu);
        EXPECT_EQ(e.used, expected[i].used);
        EXPECT_EQ(e.at, expected[i].at);
    }
    // The unchanged figure is left out of the correction.
    const LogEntry& correction = game.log.entries[5];
    ASSERT_EQ(correction.changes.size(), 1u);
    EXPECT_EQ(correction.changes[0], (FigureChange{kSente, Figure::Nokori, 50, 80}));
    EXPECT_EQ(correction.nokori[kSente], 80);
    // After the replay the players' times changed sides (no hour given back: the main
    // time is under an hour): gote's 52 s are the new sente's.
    EXPECT_EQ(game.log.entries[9].nokori, (std::array<int, 2>{52, 0}));

    const std::vector<LoggedMove> all = LoggedMoves(game.log);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2].game, 1);
    EXPECT_EQ(all[2].cumulative, 8 + 92);
    EXPECT_EQ(all[3].game, 2);
    EXPECT_EQ(all[3].cumulative, 6) << "the replay starts the sums again";
    const std::vector<LoggedMove> current = CurrentGameMoves(game.log);
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0], all[3]);
}

TEST(MoveLogGame, CorrectionWithNothingChangedIsNotLogged)
{
    Game game = NewGame(TimeControl::Byoyomi, 600);
    game.press();
    AppendCorrection(game.log, game.g, {{kSente, Figure::Nokori, 600, 600}}, game.at());
    AppendCorrection(game.log, game.g, {}, game.at());
    EXPECT_EQ(game.log.entries.size(), 1u);
    // The move count is nobody's, whatever side the caller gave it.
    AppendCorrection(game.log, game.g, {{kGote, Figure::Tesu, 4, 3}}, game.at());
    ASSERT_EQ(game.log.entries.size(), 2u);
    EXPECT_EQ(game.last().changes, (std::vector<FigureChange>{{kNoSide, Figure::Tesu, 4, 3}}));
}

TEST(MoveLogGame, MoveOfAGameLoadedWithoutLogCountsWhatTheClockKnows)
{
    // A game from an older file: no log, gote under the limit with 7 s on its move.
    Game game = NewGame(TimeControl::Byoyomi, 60);
    game.g.Teban = kGote;
    game.g.Tesu = 30;
    game.g.NokoriTime = {12, 0};
    game.g.IsMaxTime0 = {false, true};
    game.g.KeikaTime[kGote] = 7;
    game.run(3);
    ++game.g.Tesu;
    EndMoveAndLog(game.g, game.log, game.at());
    ASSERT_EQ(game.log.entries.size(), 1u);
    EXPECT_EQ(game.last().used, 10);
    EXPECT_EQ(game.last().tesu, 31);
}

TEST(MoveLogGame, TheCorrectionDialogsValuesBecomeTheChangedFiguresOnly)
{
    CorrectionValues before;
    before.nokori = {600, 300};
    before.used = {12, 0};
    before.units = {3, 3};
    before.tesu = 41;
    before.teban = kGote;
    CorrectionValues after = before;
    EXPECT_TRUE(CorrectionFigures(before, after).empty());
    after.nokori[kGote] = 360;
    after.used[kSente] = 0;
    after.units[kGote] = 2;
    after.tesu = 40;
    after.teban = kSente;
    EXPECT_EQ(CorrectionFigures(before, after), (std::vector<FigureChange>{
                                                    {kSente, Figure::Keika, 12, 0},
                                                    {kGote, Figure::Nokori, 300, 360},
                                                    {kGote, Figure::KouryoNokori, 3, 2},
                                                    {kNoSide, Figure::Tesu, 41, 40},
                                                    {kNoSide, Figure::Teban, kGote, kSente},
                                                }));
    // Logged as one entry, whose gote's main time counts for the move that follows.
    Game game = NewGame(TimeControl::Byoyomi, 300);
    game.press();
    game.run(1);
    game.press();
    AppendCorrection(game.log, game.g, CorrectionFigures(before, after), game.at());
    ASSERT_EQ(game.log.entries.size(), 3u);
    EXPECT_EQ(game.last().changes.size(), 5u);
}

// The arbiter's correction as the window applies it: the dialog's values put on the
// clock, and the figures they changed logged.
void Correct(Game& game, void (*change)(CorrectionValues&))
{
    const CorrectionValues before = CurrentValues(game.g);
    CorrectionValues after = before;
    change(after);
    ASSERT_FALSE(CheckCorrection(game.g, after)) << CheckCorrection(game.g, after).value_or("");
    ApplyCorrection(game.g, after);
    AppendCorrection(game.log, game.g, CorrectionFigures(before, CurrentValues(game.g)), game.at());
}

TEST(MoveLogGame, AUsedTimeCorrectedInMainTimeCountsAfterTheMainTimeRunsOut)
{
    // 1 minute and 秒読み 30 s: 20 s into the move the arbiter finds that the clock was
    // started late and sets the move's time to 70 s; the main time stays.
    Game game = NewGame(TimeControl::Byoyomi, 60);
    game.press();
    game.run(20);
    Correct(game, [](CorrectionValues& v) { v.used[kSente] = 70; });
    game.run(40 + 10); // the rest of the main time, then 10 s of the limit
    ASSERT_TRUE(game.g.IsMaxTime0[kSente]);
    game.press();
    EXPECT_EQ(game.last().kind, LogKind::Move);
    EXPECT_EQ(game.last().used, 70 + 40 + 10);
}

TEST(MoveLogGame, AMoveTakenBackByTheArbiterIsNotCountedTwice)
{
    Game game = NewGame(TimeControl::Byoyomi, 600);
    game.press();
    game.run(10);
    game.press(); // move 1 by 先手
    game.run(20);
    game.press(); // move 2 by 後手, a press by mistake
    game.run(3);
    // The arbiter takes move 2 back: 後手 to move again, its time as it really was.
    Correct(game, [](CorrectionValues& v) {
        v.tesu = 1;
        v.teban = kGote;
        v.used[kGote] = 23;
        v.nokori[kSente] = 590;
    });
    game.run(7);
    game.press(); // move 2 again
    const std::vector<LoggedMove> moves = LoggedMoves(game.log);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].tesu, 2);
    EXPECT_EQ(moves[1].used, 30);
    EXPECT_EQ(moves[1].cumulative, 30) << "the move taken back is not in the total";
    const std::vector<bool> back = TakenBackMoves(game.log);
    ASSERT_EQ(back.size(), game.log.entries.size());
    int takenBack = 0;
    for (std::size_t i = 0; i < back.size(); ++i) {
        if (back[i]) {
            ++takenBack;
            EXPECT_EQ(game.log.entries[i].kind, LogKind::Move);
            EXPECT_EQ(game.log.entries[i].tesu, 2);
        }
    }
    EXPECT_EQ(takenBack, 1) << "the first move 2 stays in the record, marked";
}

TEST(MoveLogNames, FiguresAndKindsReadInJapanese)
{
    EXPECT_EQ(FigureName({kGote, Figure::Nokori, 0, 1}), "後手の残り持ち時間");
    EXPECT_EQ(FigureName({kSente, Figure::KouryoNokori, 0, 1}), "先手の考慮時間の残り回数");
    EXPECT_EQ(FigureName({kGote, Figure::Tesu, 0, 1}), "手数");
    EXPECT_EQ(FigureName({kNoSide, Figure::Teban, 0, 1}), "手番");
    EXPECT_EQ(KindName(LogKind::Replay), "千日手指し直し");
    EXPECT_EQ(SideName(kNoSide), "");
}

} // namespace
