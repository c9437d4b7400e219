// SPDX-License-Identifier: GPL-3.0-or-later
// The time of every move, as a 記録係 writes it down: each completed move with the
// seconds it took and what was left after it, and the events between moves (pauses,
// the replay after a repetition draw, a time over, the result, an arbiter's correction).
// The turn change and the other events append to it; the chart, the table, the export
// and the files read it. Plain data, so tests drive it without a window.
#pragma once
#include "game_fields.h"
#include "time_source.h"

#include <array>
#include <string>
#include <vector>

enum class LogKind {
    Start,      // the first press: the game's clock starts
    Move,       // a move completed
    Pause,      // the clock stopped
    Resume,     // the clock runs again
    Replay,     // 千日手: the game starts again with the players' sides exchanged
    TimeOver,   // the move under way ran out of time
    Result,     // the game ended; `side` won
    Correction, // the arbiter set figures of the clock by hand
    Down,       // the program ended while the clock ran (a crash, a kill, a power cut):
                // the clock stood from here until the restored game was resumed
};

// The figures an arbiter may correct.
enum class Figure {
    Nokori,       // remaining main time, seconds
    Keika,        // seconds used on the move under way
    KouryoNokori, // 考慮時間 units left
    Tesu,         // move count
    Teban,        // side to move: kSente or kGote
};

struct FigureChange {
    int side = kSente; // kNoSide for the move count and the side to move
    Figure figure = Figure::Nokori;
    int before = 0;
    int after = 0;
    friend bool operator==(const FigureChange&, const FigureChange&) = default;
};

struct LogEntry {
    LogKind kind = LogKind::Move;
    // Move: the side that moved. TimeOver: the side whose time ran out. Pause, Resume,
    // Down, Correction: the side to move (kNoSide before the first move). Result: the winner.
    int side = kNoSide;
    // Move: the number of this move (1 for the first). Otherwise the move count then.
    int tesu = 0;
    // Move: seconds the move took, main time and 秒読み together. TimeOver, Pause,
    // Resume, Down: seconds of the move under way so far.
    int used = 0;
    // Both sides' remaining main time after the event (a move's increment included).
    std::array<int, 2> nokori{0, 0};
    int kouryoUsed = 0; // Move: 考慮時間 units the move spent
    int increment = 0;  // Move: seconds added after it (フィッシャー)
    std::string at;     // wall clock: "yyyy/mm/dd hh:nn:ss"
    std::vector<FigureChange> changes; // Correction only
    friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

struct MoveLog {
    std::vector<LogEntry> entries;
    bool empty() const { return entries.empty(); }
};

// "yyyy/mm/dd hh:nn:ss", the form of LogEntry::at.
std::string LogStamp(const LocalDateTime& t);
// A duration as a spreadsheet reads a time: "h:mm:ss" always ("0:00:33"), never "mm:ss",
// which it would take for hours and minutes.
std::string ClockDuration(int seconds);
// A duration as the table and the export show it: "mm:ss", or "h:mm:ss" from an hour on.
std::string LogDuration(int seconds);

// Seconds the move under way of `side` has taken so far. KeikaTime starts again at 0
// when the main time runs out, so a move that spent the rest of the main time counts it
// too: the main time left when the move began comes from the log.
int MoveSecondsSoFar(const MoveLog& log, const GameFields& g, int side);

// The events, each at the moment the clock's fields say. Every one appends one entry.
// The first press, with g.Teban already the side to move.
void LogStart(MoveLog& log, const GameFields& g, const std::string& at);
// The move of g.Teban is complete: g.Tesu already counts it. Applies EndMove (the
// increment, the unit in use dropped) and logs the move with what it left.
void EndMoveAndLog(GameFields& g, MoveLog& log, const std::string& at);
void LogPause(MoveLog& log, const GameFields& g, const std::string& at);
void LogResume(MoveLog& log, const GameFields& g, const std::string& at);
// A restored game whose clock was running: it stood still from `at`, its last copy.
void LogDown(MoveLog& log, const GameFields& g, const std::string& at);
// After PrepareReplay: the new game's remaining times.
void LogReplay(MoveLog& log, const GameFields& g, const std::string& at);
// The tick found the time of g.Teban's move over.
void LogTimeOver(MoveLog& log, const GameFields& g, const std::string& at);
void LogResult(MoveLog& log, const GameFields& g, int winner, const std::string& at);
// The arbiter's correction, with `g` as it stands after it. Nothing is logged when no
// figure changed (changes whose before equals after are left out).
void AppendCorrection(MoveLog& log, const GameFields& g, std::vector<FigureChange> changes, const std::string& at);

struct CorrectionValues;
// The figures the arbiter's dialog changed, from the values before to those after.
std::vector<FigureChange> CorrectionFigures(const CorrectionValues& before, const CorrectionValues& after);

// What happened, in words: a move's units and increment, whose time ran out, who won,
// which figures the arbiter changed ("先手の残り持ち時間 09:48→10:48、手数 2→3").
std::string EntryDetails(const LogEntry& e);

// The game a log belongs to, as the export and the charts name it.
struct GameHeading {
    std::string title;                  // the game's name, the window's caption
    std::array<std::string, 2> players; // the players' names, sente first
    std::string date;                   // "yyyy/mm/dd": the day the log begins, or today
    std::string timeControl;            // "秒読み 持ち時間1時間00分、1手30秒"...
};
// `today` ("yyyy/mm/dd") is the date of a log that holds no time yet.
GameHeading HeadingOf(const GameFields& g, const MoveLog& log, const std::string& title, const std::string& today);
// The time control in one line, both sides' main times where they differ.
std::string TimeControlText(const GameFields& g);

// "先手", "後手", or "" for kNoSide.
std::string SideName(int side);
// What an entry is, in a word or two: "指し手", "中断", "千日手指し直し"...
std::string KindName(LogKind kind);
// The figure's name in a correction: "先手の残り持ち時間"...
std::string FigureName(const FigureChange& c);

// One move for the chart and the export.
struct LoggedMove {
    int game = 1; // 1, then 2 after the first replay...
    int tesu = 0;
    int side = kSente;
    int used = 0;
    int nokori = 0;     // the mover's remaining main time after it
    int cumulative = 0; // the mover's seconds used so far in this game, this move included
    int kouryoUsed = 0;
    int increment = 0;
    std::string at;
    friend bool operator==(const LoggedMove&, const LoggedMove&) = default;
};
// The moves of every game in the log, less those the arbiter took back.
std::vector<LoggedMove> LoggedMoves(const MoveLog& log);
// For each entry of the log: a move the arbiter took back, by setting the move count
// below its number (a press by mistake undone); it is made again later under the same
// number, and counts only then.
std::vector<bool> TakenBackMoves(const MoveLog& log);
// The moves of the game now on the clock: those after the last replay.
std::vector<LoggedMove> CurrentGameMoves(const MoveLog& log);
