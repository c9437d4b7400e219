// SPDX-License-Identifier: GPL-3.0-or-later
// Each move's time as a record gets it from the log.
#include "../../src/clock/record_times.h"
#include "log_builder.h"
#include "param_name.h"

#include <gtest/gtest.h>

namespace {

// A log and what must be read from it. The cases are written as brace lists, so the order of the
// fields matters and new ones belong at the end with a default.
struct GamesCase {
    std::string name;
    MoveLog log;
    // Of the last game: number -> {side, used, total}.
    std::map<int, RecordMoveTime> moves;
    // Without a value when nothing was timed after the last move; otherwise numbered one above
    // that move.
    std::optional<RecordMoveTime> ending;
    std::vector<int> ambiguous;
    bool timeOver = false;
    // Counts the games in the whole log, while the other expectations are about the last one only.
    std::size_t games = 1;
};

// The total is that of the given side alone, including this move.
RecordMoveTime T(int tesu, int side, int used, int total)
{
    return {tesu, side, used, total};
}

// The totals are worked out by hand. After moves of 12 and 5 seconds a pause at 7 gives an ending
// for the first player with the total 12 + 7 = 19. When the pause is followed by a resume, the
// move logged with 10 seconds counts as 10, and the 4 at the pause are not added.
std::vector<GamesCase> Cases()
{
    return {
        {"each side's total runs on its own", LogBuilder().Start().Moves({12, 5, 30}).log,
         {{1, T(1, kSente, 12, 12)}, {2, T(2, kGote, 5, 5)}, {3, T(3, kSente, 30, 42)}}, std::nullopt, {}, false},
        {"a pause after the last move times the ending", LogBuilder().Start().Moves({12, 5}).Pause(7).log,
         {{1, T(1, kSente, 12, 12)}, {2, T(2, kGote, 5, 5)}}, T(3, kSente, 7, 19), {}, false},
        {"a pause inside a move is no ending", LogBuilder().Start().Move(12).Pause(4).Resume(4).Move(10).log,
         {{1, T(1, kSente, 12, 12)}, {2, T(2, kGote, 10, 10)}}, std::nullopt, {}, false},
        {"a time over ends the game", LogBuilder().Start().Moves({60, 50}).TimeOver(30).log,
         {{1, T(1, kSente, 60, 60)}, {2, T(2, kGote, 50, 50)}}, T(3, kSente, 30, 90), {}, true},
        {"a move count set back takes the moves above it back",
         LogBuilder().Start().Moves({10, 20, 30}).SetTesu(2).Move(7).log,
         {{1, T(1, kSente, 10, 10)}, {2, T(2, kGote, 20, 20)}, {3, T(3, kSente, 7, 17)}}, std::nullopt, {}, false},
        {"a move count set forward leaves numbers without a move",
         LogBuilder().Start().Moves({10, 20}).SetTesu(4).Move(9).log,
         {{1, T(1, kSente, 10, 10)}, {2, T(2, kGote, 20, 20)}, {5, T(5, kSente, 9, 19)}}, std::nullopt, {}, false},
        {"a number logged twice without a correction counts neither",
         LogBuilder().Start().Moves({10, 20}).MoveNumbered(2, kGote, 4).MoveNumbered(3, kSente, 6).log,
         {{1, T(1, kSente, 10, 10)}, {3, T(3, kSente, 6, 16)}}, std::nullopt, {2}, false},
        {"the replay starts a game of its own", LogBuilder().Start().Moves({10, 20, 30}).Replay().Moves({4, 5}).log,
         {{1, T(1, kSente, 4, 4)}, {2, T(2, kGote, 5, 5)}}, std::nullopt, {}, false, 2},
    };
}

class GamesOfLogTest : public testing::TestWithParam<GamesCase> {};

TEST_P(GamesOfLogTest, GivesEachNumberItsTime)
{
    const GamesCase& c = GetParam();
    const std::vector<GameTimes> games = GamesOfLog(c.log);
    // Stops the test on a wrong count, because taking the last game of an empty list is undefined.
    ASSERT_EQ(games.size(), c.games);
    const GameTimes& last = games.back();
    EXPECT_EQ(last.moves, c.moves);
    EXPECT_EQ(last.ending, c.ending);
    EXPECT_EQ(last.ambiguous, c.ambiguous);
    EXPECT_EQ(last.timeOver, c.timeOver);
}

INSTANTIATE_TEST_SUITE_P(Logs, GamesOfLogTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return ParamName(info.param.name); });

// A log without entries is no error: it gives no games, and choosing among none gives a null
// pointer that callers must check for.
TEST(GamesOfLogTest, AnEmptyLogHasNoGame)
{
    EXPECT_TRUE(GamesOfLog({}).empty());
    EXPECT_EQ(GameForRecord({}, 3, false), nullptr);
}

// The replay entry does two things: it marks the game before it as ended by a replay and gives the
// next game its start time.
TEST(GamesOfLogTest, TheReplayGameStartsWhenTheReplayWasLogged)
{
    const auto games = GamesOfLog(LogBuilder().Start("2026/12/15 19:30:00").Move(3).Replay("2026/12/15 21:00:00").Move(4).log);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].startedAt, "2026/12/15 19:30:00");
    EXPECT_TRUE(games[0].endedByReplay);
    EXPECT_EQ(games[1].startedAt, "2026/12/15 21:00:00");
    EXPECT_FALSE(games[1].endedByReplay);
}

// Games are numbered from 1. The log holds games of four and two moves, so 4 and 2 each find their
// own, while 7 fits neither and leaves the choice to the ending.
TEST(GameForRecordTest, ChoosesTheGameTheRecordIsOf)
{
    const auto games = GamesOfLog(LogBuilder().Start().Moves({1, 2, 3, 4}).Replay().Moves({5, 6}).log);
    // By the number of moves, whichever game it is.
    EXPECT_EQ(GameForRecord(games, 4, false)->game, 1);
    EXPECT_EQ(GameForRecord(games, 2, false)->game, 2);
    // A record ending in 千日手 is of the game the replay followed.
    EXPECT_EQ(GameForRecord(games, 7, true)->game, 1);
    // Otherwise the game now on the clock.
    EXPECT_EQ(GameForRecord(games, 7, false)->game, 2);
}

// The CSA text has only hours and minutes, so 3600 seconds give 01:00 and 900 give 00:15, but
// 5430, with 30 seconds left over, gives none. The last two modes in the table without such a text
// are 考慮時間 and seconds added per move.
TEST(FactsOfGameTest, SaysTheTimeControlInWords)
{
    GameFields g;
    const GameTimes game;
    struct Row {
        TimeControl mode;
        int main;
        std::string text;
        std::string csa;
    };
    // The 30 seconds, the 10 times one minute and the 10 added seconds come from the defaults of
    // GameFields, so changing those defaults changes the expected texts.
    const Row rows[] = {
        {TimeControl::Byoyomi, 3600, "各1時間、秒読み30秒", "01:00+30"},
        {TimeControl::Kiremake, 900, "各15分、切れ負け", "00:15+00"},
        {TimeControl::Kouryo, 0, "持ち時間なし、1手30秒、考慮時間1分×10回", ""},
        {TimeControl::Fischer, 300, "各5分、1手ごとに10秒加算", ""},
        {TimeControl::Byoyomi, 5430, "各1時間30分30秒、秒読み30秒", ""},
    };
    for (const Row& row : rows) {
        g.TimeMode = row.mode;
        // Equal times for both sides are what allows the short wording with 各.
        g.MaxTime = {row.main, row.main};
        const RecordFacts facts = FactsOfGame(g, "名人戦", game);
        EXPECT_EQ(facts.timeControl, row.text);
        EXPECT_EQ(facts.csaTimeLimit, row.csa) << row.text;
        EXPECT_EQ(facts.title, "名人戦");
    }
    // With unequal times each side is named with its own, and the CSA text is empty because its
    // single limit cannot hold two.
    g.TimeMode = TimeControl::Byoyomi;
    g.MaxTime = {3600, 1800};
    EXPECT_EQ(FactsOfGame(g, "", game).timeControl, "先手1時間、後手30分、秒読み30秒");
    EXPECT_EQ(FactsOfGame(g, "", game).csaTimeLimit, "");
}

} // namespace
