// SPDX-License-Identifier: GPL-3.0-or-later
// The event's topics and the board state a clock publishes.
#include "tournament/board_state.h"
#include "tournament/topics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Topics, ABoardWritesUnderItsOwnFolder)
{
    const auto t = TopicsFor("市民大会", 12);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->state, "kurenai/市民大会/boards/12/state");
    EXPECT_EQ(t->online, "kurenai/市民大会/boards/12/online");
    EXPECT_EQ(t->log, "kurenai/市民大会/boards/12/log");
    EXPECT_EQ(t->ack, "kurenai/市民大会/boards/12/ack");
    EXPECT_EQ(t->command, "kurenai/市民大会/command");
    // Each + stands for exactly one level, here the board number and the leaf, so one subscription
    // covers all four topics of every board but not the event's command topic.
    EXPECT_EQ(EventBoardsFilter("市民大会"), "kurenai/市民大会/boards/+/+");
}

TEST(Topics, NamesThatWouldBreakTheTopicAreRefused)
{
    // A slash would add a level to the topic, + and # are MQTT wildcards, and 65 characters is one
    // more than the longest name accepted.
    const std::vector<std::string> events = {"", "a/b", "a+", "#", "tab\there", std::string(65, 'e')};
    for (const std::string& event : events)
        EXPECT_FALSE(TopicsFor(event, 1)) << event;
    for (int board : {0, -1, kMaxBoard + 1})
        EXPECT_FALSE(TopicsFor("e", board)) << board;
    // Both upper limits are themselves allowed, here together in one call.
    EXPECT_TRUE(TopicsFor(std::string(64, 'e'), kMaxBoard));
}

struct TopicCase {
    const char* topic;
    int board; // 0: not a board's topic
    const char* leaf;
};

TEST(Topics, TheHallReadsTheBoardFromTheTopic)
{
    // Only one spelling of a number counts, so 07 is refused and not read as board 7. A leaf must
    // be present and must be the last level.
    const std::vector<TopicCase> cases = {
        {"kurenai/e/boards/1/state", 1, "state"},
        {"kurenai/e/boards/200/online", 200, "online"},
        {"kurenai/e/boards/07/state", 0, ""},
        {"kurenai/e/boards/0/state", 0, ""},
        {"kurenai/e/boards/1000/state", 0, ""},
        {"kurenai/e/boards/x/state", 0, ""},
        {"kurenai/e/boards/1/", 0, ""},
        {"kurenai/e/boards/1/state/more", 0, ""},
        {"kurenai/e/boards//state", 0, ""},
        {"kurenai/other/boards/1/state", 0, ""},
        {"kurenai/e/command", 0, ""},
    };
    for (const TopicCase& c : cases) {
        const auto parsed = ParseBoardTopic("e", c.topic);
        EXPECT_EQ(parsed.has_value(), c.board != 0) << c.topic;
        // EXPECT_EQ does not end the test, so an unexpected empty result must not be dereferenced
        // here.
        if (parsed && c.board) {
            EXPECT_EQ(parsed->board, c.board) << c.topic;
            EXPECT_EQ(parsed->leaf, c.leaf) << c.topic;
        }
    }
}

TEST(BoardState, TheViewGainsTheBoardAndTheTime)
{
    EXPECT_EQ(BoardStateJson(R"({"title":"t","tesu":3})", 4, "c\"1", 1700000000123),
              R"({"board":4,"clock":"c\"1","time":1700000000123,"title":"t","tesu":3})");
    // An empty view adds no members, so no comma may follow the time. The next case has a blank
    // between the braces: it is kept in the output and not taken for a member.
    EXPECT_EQ(BoardStateJson("{}", 4, "c", 5), R"({"board":4,"clock":"c","time":5})");
    EXPECT_EQ(BoardStateJson("{ }", 4, "c", 5), R"({"board":4,"clock":"c","time":5 })");
}

} // namespace
