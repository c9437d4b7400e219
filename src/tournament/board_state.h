// SPDX-License-Identifier: GPL-3.0-or-later
// What a clock publishes of its game: the live view's JSON of the game with the board
// number and the moment it was made, so the hall can tell a fresh state from a stale one.
#pragma once
#include <cstdint>
#include <string>

// `viewJson` is one JSON object (GameViewJson); `clock` names this clock's connection,
// so the hall tells two clocks set to one board apart; `unixMillis` the wall clock's time.
std::string BoardStateJson(const std::string& viewJson, int board, const std::string& clock, std::int64_t unixMillis);

struct LogEntry;

// One of the move log's events as the board publishes it on its log topic.
std::string LogEventJson(const LogEntry& entry, int board);
