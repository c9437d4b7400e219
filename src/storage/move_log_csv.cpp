// SPDX-License-Identifier: GPL-3.0-or-later
#include "move_log_csv.h"

std::string MoveLogCsv(const MoveLog& log)
{
    std::string out = "\xEF\xBB\xBF";
    out += "局,手数,手番,消費時間(秒),消費時間,残り持ち時間(秒),累計消費時間(秒),考慮時間(回),加算(秒),時刻\r\n";
    for (const LoggedMove& m : LoggedMoves(log)) {
        // The seconds for the spreadsheet to compute with, and beside them the time as a
        // person reads it.
        out += std::to_string(m.game) + ',' + std::to_string(m.tesu) + ',' + SideName(m.side) + ',' +
               std::to_string(m.used) + ',' + LogDuration(m.used) + ',' + std::to_string(m.nokori) + ',' +
               std::to_string(m.cumulative) + ',' + std::to_string(m.kouryoUsed) + ',' +
               std::to_string(m.increment) + ',' + m.at + "\r\n";
    }
    return out;
}
