// SPDX-License-Identifier: GPL-3.0-or-later
#include "board_state.h"

#include "flat_json.h"

// Builds the JSON a board publishes by joining strings, with text values quoted by JsonString.
// BoardStateJson splices its own members in front of the view's: for board 3, a view of {"a":1}
// yields board, clock and time, then "a":1. LogEventJson writes one flat event, with nokori as a
// two-element array.
std::string BoardStateJson(const std::string& viewJson, int board, const std::string& clock, std::int64_t unixMillis)
{
    std::string head = "{\"board\":" + std::to_string(board) + ",\"clock\":" + JsonString(clock) +
                       ",\"time\":" + std::to_string(unixMillis);
    // The view is an object: its members follow ours. An empty object gains no comma.
    const auto open = viewJson.find('{');
    if (open == std::string::npos)
        return head + "}";
    // The view's own closing brace stays in rest and ends the joined object.
    std::string rest = viewJson.substr(open + 1);
    const auto first = rest.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || rest[first] != '}')
        head += ",";
    return head + rest;
}

#include "../clock/move_log.h"
#include "flat_json.h"

std::string LogEventJson(const LogEntry& entry, int board)
{
    std::string out = "{\"board\":" + std::to_string(board);
    out += ",\"kind\":" + JsonString(KindName(entry.kind));
    out += ",\"side\":" + std::to_string(entry.side);
    out += ",\"tesu\":" + std::to_string(entry.tesu);
    out += ",\"used\":" + std::to_string(entry.used);
    out += ",\"nokori\":[" + std::to_string(entry.nokori[0]) + "," + std::to_string(entry.nokori[1]) + "]";
    out += ",\"at\":" + JsonString(entry.at);
    return out + "}";
}
