// SPDX-License-Identifier: GPL-3.0-or-later
// The hall's commands to a clock and the rules by which a clock takes or refuses one.
// A clock acts on nothing else that arrives: every refusal has its reason, which the
// clock publishes on its ack topic so the hall can show why a board did not follow.
#pragma once
#include "../clock/game_phase.h"
#include "../clock/time_source.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

// A command is a few dozen bytes; anything far larger is not one.
inline constexpr std::size_t kMaxCommandBytes = 1024;
inline constexpr std::size_t kMaxCommandIdBytes = 64;
// A command sent longer ago than this is not acted on: a hall whose link was down sends
// what it was given once the broker is back, and a pause of minutes ago is not wanted now.
inline constexpr std::int64_t kLateCommandMs = 60'000;

enum class HallWord { Start, Pause, Resume };

const char* HallWordName(HallWord word); // "start", "pause", "resume"

struct HallCommand {
    HallWord word = HallWord::Start;
    std::string id;
    std::optional<int> atSecondOfDay;    // "at": start at this time of day
    std::optional<std::int64_t> sentMs;  // "time": when the hall sent it (Unix milliseconds)
};

enum class CommandRefusal {
    None,
    TooLarge,
    Malformed,
    UnknownWord,
    MissingId,
    Repeated,
    Earlier,     // a retained message, or sent before this clock started
    Late,        // sent more than kLateCommandMs before it came
    BadTime,     // "at" is not a time of day, or given to pause or resume
    NotAccepted, // the clock does not take the hall's commands
    WrongPhase,
};

// The reason as the ack says it, in Japanese.
std::string RefusalText(CommandRefusal refusal, HallWord word);

struct CommandDecision {
    std::optional<HallCommand> act; // set when the clock acts on it
    CommandRefusal refusal = CommandRefusal::None;
    std::string word; // as it arrived, for the ack (empty when unreadable)
    std::string id;
};

// "HH:MM" or "HH:MM:SS" as a second of the day.
std::optional<int> ParseCommandTime(std::string_view text);

// Milliseconds from `now` to that second of today; 0 once it has come (a time already
// past today starts at once).
int MsUntilSecondOfDay(int secondOfDay, const LocalDateTime& now);

class CommandGate {
public:
    // `clockStartMs`: when this clock started; commands sent earlier belong to another round.
    explicit CommandGate(std::int64_t clockStartMs) : startMs_(clockStartMs) {}

    // `retained`: the broker kept the message from before this clock subscribed; `nowMs`
    // the clock's wall clock (Unix milliseconds), against which a command's "time" is late.
    CommandDecision Decide(std::string_view payload, bool retained, bool accepting, GamePhase phase,
                           std::optional<std::int64_t> nowMs = std::nullopt);

private:
    CommandRefusal Check(std::string_view payload, bool retained, bool accepting, GamePhase phase,
                         std::optional<std::int64_t> nowMs, CommandDecision& d);
    bool Seen(const std::string& id) const;
    void Remember(const std::string& id);

    std::int64_t startMs_;
    std::deque<std::string> recentIds_; // the last ids, oldest first, bounded
};

// The clock's answer on its ack topic.
std::string AckJson(int board, const CommandDecision& decision, std::int64_t unixMillis);
