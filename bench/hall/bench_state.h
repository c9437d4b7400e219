// SPDX-License-Identifier: GPL-3.0-or-later
// The state a running clock of board `board` sends in its `second`-th second, as the
// hall's benchmarks feed it: sente to move, a main time of 30 minutes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

inline std::string BenchFigures(int seconds)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// `unixMillis`: the state's time stamp.
inline std::string BenchState(int board, int second, std::int64_t unixMillis)
{
    return "{\"board\":" + std::to_string(board) + ",\"clock\":\"c" + std::to_string(board) +
           "\",\"time\":" + std::to_string(unixMillis) +
           ",\"title\":\"市民大会 第1局\",\"phase\":\"running\",\"teban\":" + std::to_string(second % 2) +
           ",\"tesu\":" + std::to_string(second) +
           ",\"mode\":\"byoyomi\",\"wholeMinutes\":false,\"mainTime\":\"0時間30分\",\"controlCaption\":\"消費後1手\","
           "\"controlValue\":\"30秒以内\",\"sides\":[{\"caption\":\"先手 羽生" + std::to_string(board) +
           "\",\"figures\":\"" + BenchFigures(1800 - second) + "\",\"usedLine\":\"今回消費 00:00:01\",\"underLimit\":false,"
           "\"toMove\":true,\"panel\":\"#000080\",\"numbers\":\"#ffff00\"},{\"caption\":\"後手 藤井" +
           std::to_string(board) + "\",\"figures\":\"" + BenchFigures(1800) +
           "\",\"usedLine\":\"\",\"underLimit\":false,\"toMove\":false,\"panel\":\"#000080\",\"numbers\":\"#c0c0c0\"}],"
           "\"senteOnLeft\":true}";
}
