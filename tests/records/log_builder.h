// SPDX-License-Identifier: GPL-3.0-or-later
// Move logs as a game leaves them, written move by move: the sides alternate and the
// move count follows, as the turn change logs them.
#pragma once
#include "../../src/clock/move_log.h"

#include <string>

class LogBuilder {
public:
    LogBuilder& Start(const std::string& at = "2026/12/15 19:30:00")
    {
        Add(LogKind::Start, side_, 0).at = at;
        return *this;
    }
    // The move of the side to move took `used` seconds.
    LogBuilder& Move(int used)
    {
        ++tesu_;
        LogEntry& e = Add(LogKind::Move, side_, used);
        e.tesu = tesu_;
        side_ = 1 - side_;
        return *this;
    }
    LogBuilder& Moves(std::initializer_list<int> used)
    {
        for (int u : used)
            Move(u);
        return *this;
    }
    LogBuilder& Pause(int used) { Add(LogKind::Pause, side_, used); return *this; }
    LogBuilder& Resume(int used) { Add(LogKind::Resume, side_, used); return *this; }
    LogBuilder& TimeOver(int used) { Add(LogKind::TimeOver, side_, used); return *this; }
    LogBuilder& Replay(const std::string& at = "2026/12/15 21:00:00")
    {
        tesu_ = 0;
        side_ = kSente;
        Add(LogKind::Replay, kNoSide, 0).at = at;
        return *this;
    }
    // The arbiter sets the move count (and with it the side to move).
    LogBuilder& SetTesu(int after)
    {
        LogEntry& e = Add(LogKind::Correction, side_, 0);
        e.changes.push_back({kNoSide, Figure::Tesu, tesu_, after});
        tesu_ = after;
        side_ = after % 2 == 0 ? kSente : kGote;
        e.tesu = tesu_;
        return *this;
    }
    // A move logged under a number of its own, as a restored or hand-edited log may hold.
    LogBuilder& MoveNumbered(int tesu, int side, int used)
    {
        LogEntry& e = Add(LogKind::Move, side, used);
        e.tesu = tesu;
        return *this;
    }
    MoveLog log;

private:
    LogEntry& Add(LogKind kind, int side, int used)
    {
        LogEntry e;
        e.kind = kind;
        e.side = side;
        e.tesu = tesu_;
        e.used = used;
        e.at = "2026/12/15 19:30:00";
        log.entries.push_back(e);
        return log.entries.back();
    }
    int tesu_ = 0;
    int side_ = kSente;
};
