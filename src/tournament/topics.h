// SPDX-License-Identifier: GPL-3.0-or-later
// The topics of an event on the broker: every clock of the event writes under its own
// board's folder and reads the one command topic the hall writes.
#pragma once
#include <optional>
#include <string>
#include <string_view>

inline constexpr int kMaxBoard = 999;

struct BoardTopics {
    std::string state;   // kurenai/<Event>/boards/<Board>/state, retained
    std::string online;  // …/online, retained "1", the last will "0"
    std::string log;     // …/log, the move log's events
    std::string ack;     // …/ack, why a command was refused or what was done
    std::string command; // kurenai/<Event>/command, read only
};

// An event name is one topic level: not empty, at most 64 bytes, no '/', '+', '#' or
// control characters (MQTT would read them as levels or wildcards).
bool IsValidEventName(std::string_view event);
bool IsValidBoard(int board);

// Nothing when the event name or the board cannot make topics.
std::optional<BoardTopics> TopicsFor(std::string_view event, int board);

// What the hall subscribes to and writes.
std::string EventBoardsFilter(std::string_view event); // kurenai/<Event>/boards/+/+
std::string EventCommandTopic(std::string_view event);

// The board and the leaf ("state", "online", ...) of a topic under the event's boards,
// or nothing for any other topic.
struct BoardTopic {
    int board = 0;
    std::string leaf;
};
std::optional<BoardTopic> ParseBoardTopic(std::string_view event, std::string_view topic);
