// SPDX-License-Identifier: GPL-3.0-or-later
// Game records as shogi programs write them, KIF (.kif in Shift_JIS, .kifu in UTF-8) and
// CSA (.csa), given the clock's times: a copy of the record's bytes in which every move
// the clock can vouch for carries its time (KIF's "( 0:16/00:00:16)" column, CSA's "T16"),
// and the header gains the facts the clock knows and the record lacks. Every other line
// keeps its bytes, its encoding and its line end; the source is only read.
#pragma once
#include "../clock/record_times.h"
#include "file_error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class RecordFormat { Kif, Kifu, Csa };

// By the file's extension, in any letter case; nothing for other files.
std::optional<RecordFormat> RecordFormatOf(const std::filesystem::path& file);

// What the record holds before it is given times: the number of its last main-line move
// and whether it ends in 千日手, which choose the log's game it is of.
struct RecordOutline {
    int moves = 0;
    bool endsInRepetition = false;
};
RecordOutline OutlineOfRecord(std::string_view bytes, RecordFormat format);

struct MergeReport {
    int recordMoves = 0;
    std::vector<int> matched;     // given the clock's time
    std::vector<int> withoutTime; // record moves the log has no time for (kept as they were)
    std::vector<int> ambiguous;   // of those, numbers the log holds twice
    std::vector<int> logOnly;     // moves of the log beyond the record's last
    bool endingTimed = false;     // the record's ending line got the time of the move it ended
    std::string endingAdded;      // "切れ負け" when the copy gained the ending the clock saw
    std::vector<std::string> headersAdded; // "開始日時", "棋戦"...
    int game = 1;                 // the log's game used
    int games = 1;                // games in the log (1 + its 千日手 replays)
    bool shiftJis = false;        // the copy is in Shift_JIS
    std::size_t unencodable = 0;  // characters of the added header Shift_JIS lacks (written as ？)
};

struct MergedRecord {
    std::string bytes;
    MergeReport report;
};
MergedRecord MergeRecordTimes(std::string_view bytes, RecordFormat format, const GameTimes& game,
                              const RecordFacts& facts);

// The whole command: reads `record` (refused like every file of the program when it is
// too large, no regular file or unreadable), matches it with the log's game and writes
// `out`, never over `record` itself.
struct RecordMergeResult {
    enum class Outcome { Written, UnknownFormat, NoLog, SameFile, ReadFailed, WriteFailed, NotSavedGame, SavedGameReadFailed };
    Outcome outcome = Outcome::Written;
    FileError error; // ReadFailed (the record), SavedGameReadFailed, WriteFailed
    MergeReport report;
};
RecordMergeResult MergeTimesIntoFile(const std::filesystem::path& record, const std::filesystem::path& out,
                                     const MoveLog& log, const GameFields& g, const std::string& title);

// The same with the game of a saved game file, which is only read (not even the raised
// first called second a load writes back).
// What a saved game's missing values read as here: no names, rather than the program's
// own defaults, so that a record never gains a name the game did not have.
GameFields SavedGameDefaults();
RecordMergeResult MergeSavedGameTimes(const std::filesystem::path& savedGame, const std::filesystem::path& record,
                                      const std::filesystem::path& out);

// The one message the user gets: what was matched and what was left without a time, or
// why nothing was written. `out` and `record` as the user should read them.
std::string MergeMessage(const RecordMergeResult& result, const std::string& record, const std::string& out);

// "1〜3、5手目" for {1, 2, 3, 5}.
std::string MoveNumbersText(const std::vector<int>& numbers);
