// SPDX-License-Identifier: GPL-3.0-or-later
// What the hall knows of every board of its event, from the messages of the boards'
// topics: the latest state, online or not, two clocks claiming one board, and the result
// of each game. Bounded: at most one entry per board number, messages over a size
// limit are dropped unread.
#pragma once
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr std::size_t kMaxBoardMessageBytes = 16 * 1024;
// Two clocks whose states both arrived within this time claim the same board.
inline constexpr std::int64_t kConflictWindowMs = 10'000;

struct HallBoard {
    int board = 0;
    bool onlineKnown = false;
    bool online = false;
    bool hasState = false;
    QString title;
    QString captions[2]; // "先手 山田"
    QString figures[2];
    QString units[2];    // "今回消費 …" or the 秒読み/考慮 line the clock shows
    int teban = -1;
    int tesu = 0;
    QString phase; // "ready", "running", ...
    QString mode;  // "byoyomi", ...
    std::int64_t stateTime = 0;
    std::string stateJson; // the state as the clock sent it, for the hall's pages
    bool conflict = false;
    // The result, once the log told it.
    bool finished = false;
    int winner = -1; // 0 先手, 1 後手
    int resultTesu = 0;
    QString ending; // "時間切れ", "終局"
    // The board's latest answer to a command (its ack topic).
    bool hasAnswer = false;
    std::string answerId;
    bool answerAccepted = false;
    QString answerReason; // why it did not follow, in the clock's words
};

class HallBoards {
public:
    explicit HallBoards(std::string event) : event_(std::move(event)) {}

    // True when the message changed what the hall shows. `nowMs`: when it arrived.
    bool Receive(const std::string& topic, const std::string& payload, std::int64_t nowMs);

    std::vector<HallBoard> InOrder() const;
    std::size_t Count() const { return boards_.size(); }

    // The round's results, a row per finished board: 盤,勝者,手数,終わり方 (UTF-8).
    QString ResultsCsv() const;

private:
    bool ReceiveState(HallBoard& b, const std::string& payload, std::int64_t nowMs);
    bool ReceiveLog(HallBoard& b, const std::string& payload);
    bool ReceiveAnswer(HallBoard& b, const std::string& payload);

    std::string event_;
    std::map<int, HallBoard> boards_;
    // Per board, the clocks seen and when each last sent a state.
    std::map<int, std::map<QString, std::int64_t>> clocks_;
};

// The phase as the hall shows it: 対局前, 対局中, 停止中, 時間切れ, 終局; offline and a
// conflict first.
QString HallPhaseText(const HallBoard& b);
QString HallWinnerText(const HallBoard& b);
// The board's answer to the command `id`: 受付, 拒否（reason）, or empty before it answered.
QString HallAnswerText(const HallBoard& b, const std::string& id);
// One line of how the boards answered the command `id` (named `what`): how many took it,
// which refused it and why, and how many of those online have not answered yet.
QString HallAnswersSummary(const HallBoards& boards, const std::string& id, const QString& what);
