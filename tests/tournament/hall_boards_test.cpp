// SPDX-License-Identifier: GPL-3.0-or-later
// What the hall makes of the boards' messages: order, offline, two clocks on one board,
// results and their CSV, and messages it must not take.
#include "hall/hall_boards.h"
#include "storage/tournament_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Topic() writes this "e" into its prefix by hand, so the two must change together: a topic of
// another event is refused, and no test below would get a row.
const std::string kEvent = "e";

// Builds the topic of one board's leaf, such as kurenai/e/boards/10/state. The number has no
// padding.
std::string Topic(int board, const char* leaf)
{
    return "kurenai/e/boards/" + std::to_string(board) + "/" + leaf;
}

// A state the hall takes when the board matches its topic. Index 0 of "sides" is 先手 and index 1
// 後手, which the captions and figures checked below rely on. Nothing is escaped, so clock and phase
// must not hold quotes or backslashes.
std::string State(int board, const char* clock, const char* phase, int tesu = 0)
{
    return "{\"board\":" + std::to_string(board) + ",\"clock\":\"" + clock + "\",\"time\":1,\"phase\":\"" + phase +
           "\",\"teban\":0,\"tesu\":" + std::to_string(tesu) +
           ",\"sides\":[{\"caption\":\"先手 山田\",\"figures\":\"00:09:59\"},{\"caption\":\"後手 佐藤\",\"figures\":\"00:10:00\"}]}";
}

TEST(HallBoards, BoardsStandInBoardOrderWithTheirState)
{
    HallBoards hall(kEvent);
    // Board 10 arrives first and "10" sorts before "2" as text, so only an order by number puts
    // board 2 in front.
    EXPECT_TRUE(hall.Receive(Topic(10, "state"), State(10, "a", "running", 5), 0));
    EXPECT_TRUE(hall.Receive(Topic(2, "state"), State(2, "b", "paused"), 0));
    EXPECT_TRUE(hall.Receive(Topic(2, "online"), "1", 0));
    const auto boards = hall.InOrder();
    // An ASSERT, because the lines below index both rows and must not run on a shorter list.
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].board, 2);
    EXPECT_EQ(HallPhaseText(boards[0]), "停止中");
    EXPECT_EQ(boards[1].board, 10);
    EXPECT_EQ(boards[1].tesu, 5);
    EXPECT_EQ(boards[1].figures[0], "00:09:59");
    EXPECT_EQ(boards[1].captions[1], "後手 佐藤");
    EXPECT_EQ(HallPhaseText(boards[1]), "対局中");
    // Offline by the will, and back.
    EXPECT_TRUE(hall.Receive(Topic(2, "online"), "0", 0));
    EXPECT_EQ(HallPhaseText(hall.InOrder()[0]), "オフライン");
    // The board is already offline, so a second "0" changes nothing and Receive returns false: for
    // this leaf the result tells of a change, not of a readable message.
    EXPECT_FALSE(hall.Receive(Topic(2, "online"), "0", 0));
    EXPECT_TRUE(hall.Receive(Topic(2, "online"), "1", 0));
    // The paused state outlives the offline spell. No new state was sent, yet the old phase text
    // is back.
    EXPECT_EQ(HallPhaseText(hall.InOrder()[0]), "停止中");
}

TEST(HallBoards, MessagesItMustNotTakeChangeNothing)
{
    HallBoards hall(kEvent);
    // Most cases break a single rule. The oversized one is a good state followed by spaces, which
    // JSON allows, so its length is what is wrong with it. Board 0 has topic and payload agreeing,
    // so the number itself is refused.
    const struct {
        std::string topic;
        std::string payload;
    } cases[] = {
        {Topic(1, "state"), "not json"},
        {Topic(1, "state"), "[1,2]"},
        {Topic(1, "state"), State(2, "a", "ready")}, // another board's state in board 1's topic
        {Topic(1, "state"), ""},                      // a retained state cleared
        {Topic(1, "state"), State(1, "a", "ready") + std::string(kMaxBoardMessageBytes, ' ')},
        {"kurenai/other/boards/1/state", State(1, "a", "ready")},
        {"kurenai/e/boards/0/state", State(0, "a", "ready")},
        {Topic(1, "ack"), R"({"accepted":true})"},
    };
    // One hall takes all the cases, so the count after the loop covers every one of them. The
    // payload is cut to 40 bytes to keep the oversized case out of a failure's text.
    for (const auto& c : cases)
        EXPECT_FALSE(hall.Receive(c.topic, c.payload, 0)) << c.topic << " " << c.payload.substr(0, 40);
    // Not even an empty row for a board that sent nothing the hall could take.
    EXPECT_EQ(hall.Count(), 0u);
}

std::string Ack(int board, const char* id, const char* command, bool accepted, const char* reason = "")
{
    std::string out = "{\"board\":" + std::to_string(board) + ",\"time\":5,\"id\":\"" + id + "\",\"command\":\"" +
                      command + "\",\"accepted\":" + (accepted ? "true" : "false");
    // The reason is written only for a refusal; an accepting ack has no such field.
    if (!accepted)
        out += std::string(",\"reason\":\"") + reason + "\"";
    return out + "}";
}

TEST(HallBoards, EachBoardsAnswerToACommandIsKept)
{
    HallBoards hall(kEvent);
    // Each board is put online as well as given a state, because only an online board's silence is
    // counted as 応答なし.
    for (int b : {1, 2, 3, 4}) {
        hall.Receive(Topic(b, "online"), "1", 0);
        hall.Receive(Topic(b, "state"), State(b, "c", "running"), 0);
    }
    EXPECT_TRUE(hall.Receive(Topic(1, "ack"), Ack(1, "p1", "pause", true), 0));
    EXPECT_TRUE(hall.Receive(Topic(3, "ack"), Ack(3, "p1", "pause", false, "時計が動いていません"), 0));
    EXPECT_TRUE(hall.Receive(Topic(4, "ack"), Ack(4, "p1", "pause", false, "この時計は大会本部の操作を受け付けない設定です"), 0));
    // An answer to another command of someone else's does not hide board 2's silence.
    EXPECT_TRUE(hall.Receive(Topic(2, "ack"), Ack(2, "other", "pause", true), 0));
    const auto boards = hall.InOrder();
    EXPECT_EQ(HallAnswerText(boards[0], "p1"), "受付");
    // Board 2 has answered, but to the id "other". The text is looked up by the id asked for, so
    // for "p1" it is empty.
    EXPECT_EQ(HallAnswerText(boards[1], "p1"), "");
    EXPECT_EQ(HallAnswerText(boards[2], "p1"), "拒否（時計が動いていません）");
    // The four boards add up as 1 taken, 2 refused and 1 silent, the refusals listed in board
    // order with their reasons.
    EXPECT_EQ(HallAnswersSummary(hall, "p1", "全時計停止"),
              "全時計停止: 受付 1盤、拒否 2盤（第3盤 時計が動いていません、第4盤 "
              "この時計は大会本部の操作を受け付けない設定です）、応答なし 1盤");
    // An offline board is not waited for.
    hall.Receive(Topic(2, "online"), "0", 0);
    // With board 2 offline the 応答なし part goes altogether instead of reading 0盤.
    EXPECT_EQ(HallAnswersSummary(hall, "p1", "全時計停止"),
              "全時計停止: 受付 1盤、拒否 2盤（第3盤 時計が動いていません、第4盤 "
              "この時計は大会本部の操作を受け付けない設定です）");
}

TEST(HallBoards, AnAnswerItCannotReadChangesNothing)
{
    HallBoards hall(kEvent);
    // The state makes the board's row first. A refused ack makes none, so InOrder()[0] in the loop
    // would otherwise have nothing to index.
    hall.Receive(Topic(1, "state"), State(1, "c", "running"), 0);
    // In turn: no board or id, not JSON, the wrong board for the topic, and "accepted" as a string
    // where a boolean is needed. The first and last are wrapped in std::string so that the list
    // has one element type.
    for (const std::string& payload : {std::string(R"({"accepted":true})"), std::string("nonsense"),
                                       Ack(2, "p1", "pause", true), // another board's answer on board 1's topic
                                       std::string(R"({"board":1,"id":"p1","accepted":"yes"})")}) {
        EXPECT_FALSE(hall.Receive(Topic(1, "ack"), payload, 0)) << payload;
        EXPECT_EQ(HallAnswerText(hall.InOrder()[0], "p1"), "") << payload;
    }
}

TEST(HallBoards, TwoClocksOnOneBoardAreAConflictNotMerged)
{
    HallBoards hall(kEvent);
    // The last argument is the time of arrival in milliseconds. The same clock sending twice is
    // ordinary traffic and makes no conflict.
    hall.Receive(Topic(3, "state"), State(3, "first", "running"), 1'000);
    hall.Receive(Topic(3, "state"), State(3, "first", "running"), 2'000);
    EXPECT_FALSE(hall.InOrder()[0].conflict);
    hall.Receive(Topic(3, "state"), State(3, "second", "ready"), 3'000);
    EXPECT_TRUE(hall.InOrder()[0].conflict);
    EXPECT_EQ(HallPhaseText(hall.InOrder()[0]), "盤番号が重複");
    // The second clock gone: once the first alone has sent for a while, no conflict.
    hall.Receive(Topic(3, "state"), State(3, "first", "running"), 3'000 + kConflictWindowMs + 1);
    // The second clock was last heard at 3'000 and this state came kConflictWindowMs + 1 later,
    // just past the window.
    EXPECT_FALSE(hall.InOrder()[0].conflict);
}

TEST(HallBoards, ResultsComeFromTheLogAndGoToCsv)
{
    HallBoards hall(kEvent);
    hall.Receive(Topic(1, "state"), State(1, "a", "timeover", 41), 0);
    hall.Receive(Topic(2, "state"), State(2, "b", "running", 12), 0);
    // "side" in a 時間切れ entry is the side that lost: 1 is 後手, so the winner is the caption at index
    // 0.
    EXPECT_TRUE(hall.Receive(Topic(1, "log"), R"({"board":1,"kind":"時間切れ","side":1,"tesu":41})", 0));
    // An ordinary move ends nothing, so the hall has no use for it and returns false.
    EXPECT_FALSE(hall.Receive(Topic(2, "log"), R"({"board":2,"kind":"指し手","side":0,"tesu":12})", 0));
    const auto boards = hall.InOrder();
    EXPECT_TRUE(boards[0].finished);
    EXPECT_EQ(HallWinnerText(boards[0]), "先手 山田"); // 後手's time ran out
    EXPECT_FALSE(boards[1].finished);
    // Only finished boards get a line, so board 2, still running, is left out.
    EXPECT_EQ(hall.ResultsCsv(), "盤,先手,後手,勝者,手数,終わり方\n1,先手 山田,後手 佐藤,先手 山田,41,時間切れ\n");
    // A new game on the board clears its result.
    hall.Receive(Topic(1, "state"), State(1, "a", "ready"), 0);
    // The "ready" state alone clears the result, and the header stays even with no results to
    // list.
    EXPECT_EQ(hall.ResultsCsv(), "盤,先手,後手,勝者,手数,終わり方\n");
}

TEST(TournamentSettings, WhatIsWrittenReadsBack)
{
    TournamentSettings s;
    s.enabled = true;
    s.broker = "hall.lan:8883";
    s.tls = true;
    s.caFile = "/etc/ssl/ca.pem";
    s.user = "board7";
    s.event = "市民大会";
    s.board = 7;
    s.acceptCommands = true;
    ProfileFile file;
    WriteTournamentSettings(file, s);
    EXPECT_EQ(ReadTournamentSettings(file), s);
    // Setting a user does not bring a Password key into the file.
    EXPECT_FALSE(file.Value("Tournament", "Password"));
    // A file without the section gains none while the setting is untouched.
    ProfileFile untouched;
    WriteTournamentSettings(untouched, TournamentSettings{});
    EXPECT_FALSE(untouched.HasSection("Tournament"));
    // A board out of range reads as 1.
    for (const char* board : {"0", "1000", "x"}) {
        // Each value gets a fresh file holding board 7, which is then overwritten, so the 1 read
        // back cannot be a value left from before.
        ProfileFile f;
        WriteTournamentSettings(f, s);
        f.SetValue("Tournament", "Board", board);
        EXPECT_EQ(ReadTournamentSettings(f).board, 1) << board;
    }
}

} // namespace
