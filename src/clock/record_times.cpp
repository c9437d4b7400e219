// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_times.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// The entries of one game while they are read: every move by its number, in the order
// logged, before totals are added.
struct GameBuilder {
    GameTimes times;
    std::map<int, std::vector<RecordMoveTime>> byNumber;
    std::set<int> ambiguous;
    const LogEntry* lastStop = nullptr; // a pause or time over after the last move

    void Move(const LogEntry& e)
    {
        auto& slot = byNumber[e.tesu];
        if (!slot.empty())
            ambiguous.insert(e.tesu);
        slot.push_back({e.tesu, e.side, e.used, 0});
        lastStop = nullptr;
    }

    // The arbiter set the move count back: the moves above it are taken back and made
    // again, so their earlier entries no longer count. A count set forward skips numbers
    // no move has.
    void MoveCountSet(int before, int after)
    {
        if (after >= before)
            return;
        for (auto it = byNumber.upper_bound(after); it != byNumber.end();)
            it = byNumber.erase(it);
        std::erase_if(ambiguous, [after](int n) { return n > after; });
        lastStop = nullptr;
    }

    GameTimes Finish()
    {
        std::array<int, 2> total{0, 0};
        for (auto& [number, entries] : byNumber) {
            if (ambiguous.contains(number))
                continue;
            RecordMoveTime m = entries.front();
            if (!IsSide(m.side))
                continue;
            total[m.side] += m.used;
            m.total = total[m.side];
            times.moves.emplace(number, m);
        }
        times.ambiguous.assign(ambiguous.begin(), ambiguous.end());
        if (lastStop && IsSide(lastStop->side)) {
            const int side = lastStop->side;
            times.ending = RecordMoveTime{lastStop->tesu + 1, side, lastStop->used, total[side] + lastStop->used};
        }
        return std::move(times);
    }
};

} // namespace

std::vector<GameTimes> GamesOfLog(const MoveLog& log)
{
    std::vector<GameTimes> games;
    if (log.empty())
        return games;
    GameBuilder current;
    current.times.game = 1;
    for (const LogEntry& e : log.entries) {
        switch (e.kind) {
        case LogKind::Start:
            if (current.times.startedAt.empty())
                current.times.startedAt = e.at;
            break;
        case LogKind::Move:
            current.Move(e);
            break;
        case LogKind::Pause:
        case LogKind::Down: // a restored game stands where the clock went down, as after a pause
        case LogKind::TimeOver:
            current.lastStop = &e;
            if (e.kind == LogKind::TimeOver)
                current.times.timeOver = true;
            break;
        case LogKind::Resume:
            break;
        case LogKind::Replay: {
            current.times.endedByReplay = true;
            const int next = current.times.game + 1;
            games.push_back(current.Finish());
            current = GameBuilder{};
            current.times.game = next;
            current.times.startedAt = e.at;
            break;
        }
        case LogKind::Correction:
            for (const FigureChange& c : e.changes)
                if (c.figure == Figure::Tesu)
                    current.MoveCountSet(c.before, c.after);
            break;
        case LogKind::Result:
            break;
        }
    }
    games.push_back(current.Finish());
    return games;
}

const GameTimes* GameForRecord(const std::vector<GameTimes>& games, int recordMoves, bool recordEndsInRepetition)
{
    if (games.empty())
        return nullptr;
    for (auto g = games.rbegin(); g != games.rend(); ++g)
        if (g->LastNumber() == recordMoves && !g->moves.empty())
            return &*g;
    if (recordEndsInRepetition)
        for (auto g = games.rbegin(); g != games.rend(); ++g)
            if (g->endedByReplay)
                return &*g;
    return &games.back();
}

std::string DurationWords(int seconds)
{
    if (seconds <= 0)
        return "なし";
    const int h = seconds / 3600;
    const int m = seconds / 60 % 60;
    const int s = seconds % 60;
    std::string text;
    if (h > 0)
        text += std::to_string(h) + "時間";
    if (m > 0)
        text += std::to_string(m) + "分";
    if (s > 0)
        text += std::to_string(s) + "秒";
    return text;
}

namespace {

std::string MainTimeWords(const GameFields& g)
{
    if (g.MaxTime[kSente] == g.MaxTime[kGote])
        return g.MaxTime[kSente] > 0 ? "各" + DurationWords(g.MaxTime[kSente]) : "持ち時間なし";
    return "先手" + DurationWords(g.MaxTime[kSente]) + "、後手" + DurationWords(g.MaxTime[kGote]);
}

std::string CsaTimeLimit(const GameFields& g)
{
    const int main = g.MaxTime[kSente];
    if (main != g.MaxTime[kGote] || main % 60 != 0)
        return {};
    int limit = 0;
    if (g.TimeMode == TimeControl::Byoyomi)
        limit = g.LimitTime[kSente];
    else if (g.TimeMode != TimeControl::Kiremake)
        return {};
    if (limit > 99)
        return {};
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d+%02d", main / 3600, main / 60 % 60, limit);
    return text;
}

} // namespace

RecordFacts FactsOfGame(const GameFields& g, const std::string& title, const GameTimes& game)
{
    RecordFacts facts;
    facts.title = title;
    facts.names = g.Taikyokusha;
    facts.startedAt = game.startedAt;
    std::string control = MainTimeWords(g);
    switch (g.TimeMode) {
    case TimeControl::Byoyomi:
        control += "、秒読み" + DurationWords(g.LimitTime[kSente]);
        if (g.IsNoNokoriSecond)
            control += "（1分未満切り捨て）";
        break;
    case TimeControl::Kiremake:
        control += "、切れ負け";
        break;
    case TimeControl::Kouryo:
        control += "、1手" + DurationWords(g.LimitTime[kSente]) + "、考慮時間" + DurationWords(g.KouryoTime) + "×" +
                   std::to_string(g.KouryoCount) + "回";
        break;
    case TimeControl::Fischer:
        control += "、1手ごとに" + DurationWords(g.IncrementTime) + "加算";
        break;
    }
    facts.timeControl = control;
    facts.csaTimeLimit = CsaTimeLimit(g);
    return facts;
}
