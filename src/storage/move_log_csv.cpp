#include "move_log_csv.h"

#include <cstdio>

namespace {

// "mm:ss", or "h:mm:ss" from an hour on: what a person reads in the spreadsheet beside
// the seconds it computes with.
std::string Clock(int seconds)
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

} // namespace

std::string MoveLogCsv(const MoveLog& log)
{
    std::string out = "\xEF\xBB\xBF";
    out += "局,手数,手番,消費時間(秒),消費時間,残り持ち時間(秒),累計消費時間(秒),考慮時間(回),加算(秒),時刻\r\n";
    for (const LoggedMove& m : LoggedMoves(log)) {
        out += std::to_string(m.game) + ',' + std::to_string(m.tesu) + ',' + SideName(m.side) + ',' +
               std::to_string(m.used) + ',' + Clock(m.used) + ',' + std::to_string(m.nokori) + ',' +
               std::to_string(m.cumulative) + ',' + std::to_string(m.kouryoUsed) + ',' +
               std::to_string(m.increment) + ',' + m.at + "\r\n";
    }
    return out;
}
