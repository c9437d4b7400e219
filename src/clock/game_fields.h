// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a game is made of: both players' times, the side to move, the names and
// the timetable. The main window inherits these fields; the rules work on them directly.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kSente = 0;
inline constexpr int kGote = 1;
inline constexpr int kNoSide = -1;

// A time of day as a fraction of a day (0.0 midnight, 0.5 noon); kUnsetTime when not set.
inline constexpr double kUnsetTime = -1.0;
constexpr double TimeOfDay(int hour, int minute, int second = 0)
{
    return (hour * 3600 + minute * 60 + second) / 86400.0;
}

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb kMainTimeColor{75, 0, 130};
inline constexpr Rgb kLimitColor{255, 0, 0};
inline constexpr Rgb kSilver{192, 192, 192};

// How a side's time runs out. Every mode starts with the main time (持ち時間).
enum class TimeControl {
    Byoyomi = 0,  // then every move within the per-move limit (秒読み)
    Kiremake = 1, // the main time alone: its end loses the game (切れ負け)
    Kouryo = 2,   // the limit, and whole units of extra time spent past it (考慮時間)
    Fischer = 3,  // a fixed increment after each move, no limit (フィッシャー)
};

// A figure the arbiter changed on a stopped clock, at which move, from what to what.
struct TimeCorrection {
    int tesu = 0;
    std::string what; // "先手の残り時間"
    std::string from;
    std::string to;
    friend bool operator==(const TimeCorrection&, const TimeCorrection&) = default;
};

struct GameFields {
    // Per side, index kSente / kGote. Durations are whole seconds.
    std::array<int, 2> MaxTime{3600, 3600};
    std::array<int, 2> LimitTime{30, 30};
    std::array<int, 2> NokoriTime{3600, 3600};
    std::array<int, 2> KeikaTime{0, 0};
    std::array<bool, 2> IsMaxTime0{false, false};
    std::array<int, 2> SpeakNokoriSeconds_MaxMin{0, 0};   // minutes
    std::array<int, 2> SpeakNokoriSeconds_FirstSec{0, 0}; // second of a minute
    std::array<bool, 2> IsNoSpeakNokoriTime{false, false};
    // 考慮時間: the units left, and how many the move under way has spent (0 while it
    // is still within its limit).
    std::array<int, 2> KouryoNokori{10, 10};
    std::array<int, 2> KouryoUsing{0, 0};
    std::array<std::string, 2> Taikyokusha{"山田", "川口"};
    std::array<std::string, 2> TaiKyokushaYomi{"やまだ", "かわぐち"};

    int Teban = kNoSide;
    int Tesu = 0;
    bool IsNoNokoriSecond = false; // whole-minute mode
    TimeControl TimeMode = TimeControl::Byoyomi;
    int IncrementTime = 10; // フィッシャー: seconds added after each of a side's moves
    int KouryoCount = 10;   // 考慮時間: units each side starts with
    int KouryoTime = 60;    // 考慮時間: seconds of one unit
    bool IsAddSan = true;

    bool IsSetTaikyokuTime = false;
    double TaikyokuStartTime = TimeOfDay(10, 0);
    std::array<double, 3> TaikyokuStopTime{TimeOfDay(12, 0), TimeOfDay(15, 0), TimeOfDay(18, 0)};
    std::array<double, 3> TaikyokuRestartTime{TimeOfDay(13, 0), TimeOfDay(15, 15), TimeOfDay(19, 0)};

    int VoiceNo = 0;

    bool IsStart = true;
    bool IsTurnEnable = true;
    bool IsTaikyokuStartByTimer = false;
    bool IsTaikyokuEnd = false;

    Rgb HColor{255, 232, 96};

    // Every correction made in this game, oldest first.
    std::vector<TimeCorrection> Corrections;
};

// A side index from outside data (a saved file, a hand-edited value) is only trusted
// when it names one of the two sides.
constexpr bool IsSide(int side) { return side == kSente || side == kGote; }
