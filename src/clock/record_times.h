// SPDX-License-Identifier: GPL-3.0-or-later
// What the clock can say of each move of a game record: the move's seconds as the log
// measured them (pauses left out, the arbiter's corrections and the 考慮時間 units as the
// log counts them), the mover's running total, the ending it saw, and the game's own
// facts for the record's header. Matched by move number; a number the log cannot vouch
// for gets no time rather than a guess.
#pragma once
#include "game_fields.h"
#include "move_log.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct RecordMoveTime {
    int tesu = 0;
    int side = kSente;
    int used = 0;  // seconds of this move
    int total = 0; // the mover's seconds so far in this game, this move included
    friend bool operator==(const RecordMoveTime&, const RecordMoveTime&) = default;
};

// One game of the log: the first, or one after a 千日手 replay.
struct GameTimes {
    int game = 1; // 1 for the first game, 2 after the first replay...
    std::map<int, RecordMoveTime> moves; // by move number
    // Numbers the log holds more than once with no correction of the move count between:
    // which one counts cannot be told, so neither does.
    std::vector<int> ambiguous;
    // The move under way when the clock last stopped after the last move (a pause, a
    // time over): the time of a record's ending line (投了, 中断, 切れ負け).
    std::optional<RecordMoveTime> ending;
    bool timeOver = false;      // the game ended on time
    bool endedByReplay = false; // a 千日手 replay followed it
    std::string startedAt;      // "yyyy/mm/dd hh:nn:ss" of its start, or ""
    int LastNumber() const { return moves.empty() ? 0 : moves.rbegin()->first; }
};

// Every game of the log, in order; none for an empty log.
std::vector<GameTimes> GamesOfLog(const MoveLog& log);

// The game a record of `recordMoves` moves is of: the last game with exactly that many
// moves; else, for a record that ends in 千日手, the last game a replay followed; else the
// last game. nullptr when the log has no game.
const GameTimes* GameForRecord(const std::vector<GameTimes>& games, int recordMoves, bool recordEndsInRepetition);

// The header lines the clock can give a record.
struct RecordFacts {
    std::string title;                     // 棋戦
    std::array<std::string, 2> names;      // 先手, 後手
    std::string startedAt;                 // 開始日時
    std::string timeControl;               // 持ち時間, as text: "各1時間、秒読み30秒"
    // The main time and the limit in CSA's "$TIME_LIMIT:hh:mm+ss", or "" where that form
    // cannot say it (フィッシャー, 考慮時間, two main times, seconds in the main time).
    std::string csaTimeLimit;
};
RecordFacts FactsOfGame(const GameFields& g, const std::string& title, const GameTimes& game);

// "1時間30分", "15分", "30秒", "なし" for 0.
std::string DurationWords(int seconds);
