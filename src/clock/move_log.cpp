// SPDX-License-Identifier: GPL-3.0-or-later
#include "move_log.h"

#include "time_control.h"
#include "time_correction.h"
#include "time_display.h"

#include <algorithm>
#include <cstdio>
#include <utility>

std::string LogStamp(const LocalDateTime& t)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

std::string LogDuration(int seconds)
{
    const int h = seconds / 3600;
    const int m = seconds / 60 % 60;
    const int s = seconds % 60;
    char text[32];
    if (h > 0)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", h, m, s);
    else
        std::snprintf(text, sizeof text, "%02d:%02d", m, s);
    return text;
}

std::string ClockDuration(int seconds)
{
    seconds = std::max(seconds, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

namespace {

// The seconds the move under way of `side` took before its main time ran out: the main
// time it had when it began, with what the arbiter gave or took since, and what the
// arbiter added to the move's time while it was still in main time (afterwards the
// corrected time is in KeikaTime itself). -1 when the log does not go back that far (a
// game loaded from a file without a log). Walks back to the last entry that began the
// move (the other side's move, the start, a replay).
int NokoriAtMoveStart(const MoveLog& log, int side)
{
    int corrected = 0;
    for (auto e = log.entries.rbegin(); e != log.entries.rend(); ++e) {
        switch (e->kind) {
        case LogKind::Start:
        case LogKind::Replay:
        case LogKind::Move:
            return e->nokori[side] + corrected;
        case LogKind::Correction:
            for (const FigureChange& c : e->changes) {
                if (c.side != side)
                    continue;
                if (c.figure == Figure::Nokori || (c.figure == Figure::Keika && e->nokori[side] > 0))
                    corrected += c.after - c.before;
            }
            break;
        default:
            break;
        }
    }
    return -1;
}

LogEntry Event(LogKind kind, const GameFields& g, int side, const std::string& at)
{
    LogEntry e;
    e.kind = kind;
    e.side = side;
    e.tesu = g.Tesu;
    e.nokori = g.NokoriTime;
    e.at = at;
    return e;
}

} // namespace

int MoveSecondsSoFar(const MoveLog& log, const GameFields& g, int side)
{
    if (!IsSide(side))
        return 0;
    const int keika = g.KeikaTime[side];
    // Only a move that ran out of main time on its way has KeikaTime counted afresh.
    if (!HasLimit(g.TimeMode) || !g.IsMaxTime0[side])
        return keika;
    const int atStart = NokoriAtMoveStart(log, side);
    return atStart > 0 ? atStart + keika : keika;
}

void LogStart(MoveLog& log, const GameFields& g, const std::string& at)
{
    log.entries.push_back(Event(LogKind::Start, g, g.Teban, at));
}

void EndMoveAndLog(GameFields& g, MoveLog& log, const std::string& at)
{
    const int side = g.Teban;
    if (!IsSide(side)) {
        EndMove(g, side);
        return;
    }
    const int used = MoveSecondsSoFar(log, g, side);
    const int units = g.KouryoUsing[side];
    const int before = g.NokoriTime[side];
    EndMove(g, side);
    LogEntry e = Event(LogKind::Move, g, side, at);
    e.used = used;
    e.kouryoUsed = units;
    e.increment = g.NokoriTime[side] - before;
    log.entries.push_back(std::move(e));
}

void LogPause(MoveLog& log, const GameFields& g, const std::string& at)
{
    LogEntry e = Event(LogKind::Pause, g, g.Teban, at);
    e.used = MoveSecondsSoFar(log, g, g.Teban);
    log.entries.push_back(std::move(e));
}

void LogResume(MoveLog& log, const GameFields& g, const std::string& at)
{
    LogEntry e = Event(LogKind::Resume, g, g.Teban, at);
    e.used = MoveSecondsSoFar(log, g, g.Teban);
    log.entries.push_back(std::move(e));
}

void LogDown(MoveLog& log, const GameFields& g, const std::string& at)
{
    LogEntry e = Event(LogKind::Down, g, g.Teban, at);
    e.used = MoveSecondsSoFar(log, g, g.Teban);
    log.entries.push_back(std::move(e));
}

void LogReplay(MoveLog& log, const GameFields& g, const std::string& at)
{
    log.entries.push_back(Event(LogKind::Replay, g, kNoSide, at));
}

void LogTimeOver(MoveLog& log, const GameFields& g, const std::string& at)
{
    LogEntry e = Event(LogKind::TimeOver, g, g.Teban, at);
    e.used = MoveSecondsSoFar(log, g, g.Teban);
    log.entries.push_back(std::move(e));
}

void LogResult(MoveLog& log, const GameFields& g, int winner, const std::string& at)
{
    log.entries.push_back(Event(LogKind::Result, g, winner, at));
}

void AppendCorrection(MoveLog& log, const GameFields& g, std::vector<FigureChange> changes, const std::string& at)
{
    const auto ofNoSide = [](Figure f) { return f == Figure::Tesu || f == Figure::Teban; };
    for (FigureChange& c : changes)
        if (ofNoSide(c.figure))
            c.side = kNoSide; // the move count and the turn belong to neither side
    std::erase_if(changes, [&](const FigureChange& c) {
        return c.before == c.after || (!ofNoSide(c.figure) && !IsSide(c.side));
    });
    if (changes.empty())
        return;
    LogEntry e = Event(LogKind::Correction, g, g.Teban, at);
    e.changes = std::move(changes);
    log.entries.push_back(std::move(e));
}

std::vector<FigureChange> CorrectionFigures(const CorrectionValues& before, const CorrectionValues& after)
{
    std::vector<FigureChange> changes;
    for (int side : {kSente, kGote}) {
        changes.push_back({side, Figure::Nokori, before.nokori[side], after.nokori[side]});
        changes.push_back({side, Figure::Keika, before.used[side], after.used[side]});
        changes.push_back({side, Figure::KouryoNokori, before.units[side], after.units[side]});
    }
    changes.push_back({kNoSide, Figure::Tesu, before.tesu, after.tesu});
    changes.push_back({kNoSide, Figure::Teban, before.teban, after.teban});
    std::erase_if(changes, [](const FigureChange& c) { return c.before == c.after; });
    return changes;
}

std::string SideName(int side)
{
    if (side == kSente)
        return "先手";
    if (side == kGote)
        return "後手";
    return {};
}

std::string KindName(LogKind kind)
{
    switch (kind) {
    case LogKind::Start:
        return "対局開始";
    case LogKind::Move:
        return "指し手";
    case LogKind::Pause:
        return "中断";
    case LogKind::Down:
        return "時計停止(異常終了)";
    case LogKind::Resume:
        return "再開";
    case LogKind::Replay:
        return "千日手指し直し";
    case LogKind::TimeOver:
        return "時間切れ";
    case LogKind::Result:
        return "終局";
    case LogKind::Correction:
        return "時間の修正";
    }
    return {};
}

std::string FigureName(const FigureChange& c)
{
    switch (c.figure) {
    case Figure::Nokori:
        return SideName(c.side) + "の残り持ち時間";
    case Figure::Keika:
        return SideName(c.side) + "の今回消費";
    case Figure::KouryoNokori:
        return SideName(c.side) + "の考慮時間の残り回数";
    case Figure::Tesu:
        return "手数";
    case Figure::Teban:
        return "手番";
    }
    return {};
}

std::vector<bool> TakenBackMoves(const MoveLog& log)
{
    std::vector<bool> back(log.entries.size(), false);
    std::vector<std::size_t> moves; // the moves of the game under way, in order
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        const LogEntry& e = log.entries[i];
        if (e.kind == LogKind::Replay) {
            moves.clear();
        } else if (e.kind == LogKind::Move) {
            moves.push_back(i);
        } else if (e.kind == LogKind::Correction) {
            for (const FigureChange& c : e.changes) {
                if (c.figure != Figure::Tesu || c.after >= c.before)
                    continue;
                // The count set back to n: the moves after n are made again.
                while (!moves.empty() && log.entries[moves.back()].tesu > c.after) {
                    back[moves.back()] = true;
                    moves.pop_back();
                }
            }
        }
    }
    return back;
}

std::vector<LoggedMove> LoggedMoves(const MoveLog& log)
{
    std::vector<LoggedMove> moves;
    int game = 1;
    std::array<int, 2> total{0, 0};
    const std::vector<bool> takenBack = TakenBackMoves(log);
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        const LogEntry& e = log.entries[i];
        if (e.kind == LogKind::Replay) {
            ++game;
            total = {0, 0};
            continue;
        }
        if (e.kind != LogKind::Move || !IsSide(e.side) || takenBack[i])
            continue;
        total[e.side] += e.used;
        moves.push_back({game, e.tesu, e.side, e.used, e.nokori[e.side], total[e.side], e.kouryoUsed, e.increment,
                         e.at});
    }
    return moves;
}

std::vector<LoggedMove> CurrentGameMoves(const MoveLog& log)
{
    std::vector<LoggedMove> moves = LoggedMoves(log);
    if (moves.empty())
        return moves;
    const int last = std::count_if(log.entries.begin(), log.entries.end(),
                                   [](const LogEntry& e) { return e.kind == LogKind::Replay; }) + 1;
    std::erase_if(moves, [last](const LoggedMove& m) { return m.game != last; });
    return moves;
}

std::string EntryDetails(const LogEntry& e)
{
    switch (e.kind) {
    case LogKind::Move: {
        std::string text;
        if (e.kouryoUsed > 0)
            text += "考慮時間 " + std::to_string(e.kouryoUsed) + "回";
        if (e.increment > 0)
            text += (text.empty() ? "" : "、") + std::string("加算 ") + std::to_string(e.increment) + "秒";
        return text;
    }
    case LogKind::TimeOver:
        return SideName(e.side) + "の時間切れ";
    case LogKind::Result:
        return SideName(e.side) + "の勝ち";
    case LogKind::Correction: {
        std::string text;
        for (const FigureChange& c : e.changes) {
            const bool seconds = c.figure == Figure::Nokori || c.figure == Figure::Keika;
            const auto value = [&](int v) {
                if (c.figure == Figure::Teban)
                    return SideName(v);
                return seconds ? LogDuration(v) : std::to_string(v);
            };
            if (!text.empty())
                text += "、";
            text += FigureName(c) + ' ' + value(c.before) + "→" + value(c.after);
        }
        return text;
    }
    default:
        return {};
    }
}

std::string TimeControlText(const GameFields& g)
{
    std::string main = MaxTimeText(g.MaxTime[kSente]);
    if (g.MaxTime[kGote] != g.MaxTime[kSente])
        main = "先手" + main + "/後手" + MaxTimeText(g.MaxTime[kGote]);
    const std::string limit = "1手" + std::to_string(g.LimitTime[kSente]) + "秒";
    switch (g.TimeMode) {
    case TimeControl::Byoyomi:
        return "秒読み 持ち時間" + main + "、" + limit + (g.IsNoNokoriSecond ? "(分単位)" : "");
    case TimeControl::Kiremake:
        return "切れ負け 持ち時間" + main;
    case TimeControl::Kouryo:
        return "考慮時間 持ち時間" + main + "、" + limit + "、考慮時間" + std::to_string(g.KouryoTime) + "秒×" +
               std::to_string(g.KouryoCount) + "回" + (g.IsNoNokoriSecond ? "(分単位)" : "");
    case TimeControl::Fischer:
        return "フィッシャー 持ち時間" + main + "、1手ごとに" + std::to_string(g.IncrementTime) + "秒加算";
    }
    return main;
}

GameHeading HeadingOf(const GameFields& g, const MoveLog& log, const std::string& title, const std::string& today)
{
    GameHeading h;
    h.title = title;
    h.players = g.Taikyokusha;
    h.date = today;
    for (const LogEntry& e : log.entries) {
        if (e.at.size() >= 10) {
            h.date = e.at.substr(0, 10);
            break;
        }
    }
    h.timeControl = TimeControlText(g);
    return h;
}
