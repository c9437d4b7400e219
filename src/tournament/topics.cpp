// SPDX-License-Identifier: GPL-3.0-or-later
#include "topics.h"

#include <charconv>

namespace {

const std::string kRoot = "kurenai/";

// Does not check the name: one holding '/' would add a topic level, so TopicsFor runs
// IsValidEventName first.
std::string EventPrefix(std::string_view event)
{
    return kRoot + std::string(event) + "/";
}

} // namespace

bool IsValidEventName(std::string_view event)
{
    // The size counts bytes, not letters: at three UTF-8 bytes per kana, 21 fit (63 bytes) and 22
    // do not.
    if (event.empty() || event.size() > 64)
        return false;
    for (const char c : event) {
        // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative and would fall
        // under the 0x20 test without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '+' || c == '#' || u < 0x20 || u == 0x7f)
            return false;
    }
    return true;
}

bool IsValidBoard(int board)
{
    return board >= 1 && board <= kMaxBoard;
}

std::optional<BoardTopics> TopicsFor(std::string_view event, int board)
{
    if (!IsValidEventName(event) || !IsValidBoard(board))
        return std::nullopt;
    const std::string folder = EventPrefix(event) + "boards/" + std::to_string(board) + "/";
    BoardTopics t;
    t.state = folder + "state";
    t.online = folder + "online";
    t.log = folder + "log";
    t.ack = folder + "ack";
    t.command = EventCommandTopic(event);
    return t;
}

std::string EventBoardsFilter(std::string_view event)
{
    return EventPrefix(event) + "boards/+/+";
}

std::string EventCommandTopic(std::string_view event)
{
    return EventPrefix(event) + "command";
}

std::optional<BoardTopic> ParseBoardTopic(std::string_view event, std::string_view topic)
{
    const std::string prefix = EventPrefix(event) + "boards/";
    // The prefix ends in '/', so board "12" does not match a longer level and event "a" does not
    // take the topics of "ab".
    if (!topic.starts_with(prefix))
        return std::nullopt;
    topic.remove_prefix(prefix.size());
    const auto slash = topic.find('/');
    if (slash == std::string_view::npos || slash == 0)
        return std::nullopt;
    const std::string_view number = topic.substr(0, slash);
    const std::string_view leaf = topic.substr(slash + 1);
    // Refusing a leading zero leaves each board one spelling: "7" is read, "07" is not. The slash
    // test above ensures number[0] exists.
    if (leaf.empty() || leaf.find('/') != std::string_view::npos || number[0] == '0')
        return std::nullopt;
    int board = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), board);
    // from_chars stops at the first non-digit, so "12x" yields 12 and only the end check refuses
    // it; "-5" parses whole and fails the range.
    if (ec != std::errc() || end != number.data() + number.size() || !IsValidBoard(board))
        return std::nullopt;
    return BoardTopic{board, std::string(leaf)};
}
