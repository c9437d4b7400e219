// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings dialog decides without its widgets: which rows and texts show a
// game's settings, whether what the user typed can be applied, and what applying the
// players yields.
#pragma once
#include "game_fields.h"
#include "time_display.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

// The main-time list: "なし", "10分" … "50分", "1時間" … "7時間", "その他".
inline constexpr int kMaxTimeRowCount = 14;
inline constexpr int kMaxTimeOtherRow = 13;
// The limit list: "30秒", "40秒", "50秒", "60秒", "その他".
inline constexpr int kLimitRowCount = 5;
inline constexpr int kLimitOtherRow = 4;

// A whole number as a user may type it: blanks in front, a sign, decimal digits, and
// nothing after; nothing when the text is not one or does not fit in 32 bits.
std::optional<int> WholeNumber(const std::string& text);
// The same, with 0 for text that is not a whole number (the countdown lists).
int WholeNumberOr0(const std::string& text);

// "08" below 10, "12" from 10 on.
std::string TwoDigits(int value);

// The main-time row and, for "その他", the texts of the hour and minute edits.
struct MaxTimeChoice {
    int row = 0;
    std::string hours;   // empty unless row is "その他"
    std::string minutes; // empty unless row is "その他"
};
MaxTimeChoice MaxTimeChoiceFor(int maxTime);

// The limit row and, for "その他", the text of its edit.
struct LimitChoice {
    int row = 0;
    std::string seconds; // empty unless row is "その他"
};
LimitChoice LimitChoiceFor(int limitTime);

// The texts of an hour:minute pair of the timetable; both empty when the time is not set.
struct ClockTexts {
    std::string hour;
    std::string minute;
};
ClockTexts TimetableTexts(double timeOfDay);

// A timetable pair as typed: not set (silently) when either edit is empty, the time of
// day when both are in range, otherwise not set and reported.
struct TimetableEntry {
    double value = kUnsetTime;
    bool invalid = false;
};
TimetableEntry ReadTimetableEntry(const std::string& hour, const std::string& minute);

// The messages of a timetable row that cannot be read.
std::string StartTimeMessage();
std::string StopTimeMessage(int row);    // row 0..2
std::string RestartTimeMessage(int row); // row 0..2

// The longest main time or limit a setting may hold: what the figures can show. The
// files clamp what they read to the same limit.
inline constexpr int kMaxSettingSeconds = kMaxShownSeconds;

// The list of time controls, in the order of TimeControl.
inline constexpr int kTimeModeRowCount = 4;

// What the time settings hold when the user applies them.
struct TimeSettingsInput {
    TimeSettingsInput() = default;
    // The main time and the limit, with the time control at its defaults (秒読み).
    TimeSettingsInput(int maxTimeRow, std::string hours, std::string minutes, bool wholeMinutes, int limitRow,
                      std::string limitSeconds)
        : maxTimeRow(maxTimeRow)
        , maxTimeHours(std::move(hours))
        , maxTimeMinutes(std::move(minutes))
        , wholeMinutes(wholeMinutes)
        , limitRow(limitRow)
        , limitSeconds(std::move(limitSeconds))
    {
    }

    int maxTimeRow = 6;
    std::string maxTimeHours;
    std::string maxTimeMinutes;
    bool wholeMinutes = false;
    int limitRow = 0;
    std::string limitSeconds;
    int modeRow = 0;
    std::string kouryoCount = "10";
    std::string kouryoSeconds = "60";
    std::string incrementSeconds = "10";
    bool goteOwnMainTime = false; // 後手 has a main time of its own
    std::string goteHours;
    std::string goteMinutes;
    friend bool operator==(const TimeSettingsInput&, const TimeSettingsInput&) = default;
};

// The control a refused apply points at.
enum class TimeField {
    MaxTimeHours,
    MaxTimeMinutes,
    LimitSeconds,
    MaxTimeList,
    KouryoCount,
    KouryoSeconds,
    IncrementSeconds,
    GoteHours,
    GoteMinutes,
};

struct TimeSettings {
    int maxTime = 0;
    int limitTime = 0;
    bool wholeMinutes = false; // only where the mode allows it
    TimeControl mode = TimeControl::Byoyomi;
    int kouryoCount = 10;
    int kouryoTime = 60;
    int incrementTime = 10;
    int goteMaxTime = 0; // equal to maxTime unless 後手 has its own
    friend bool operator==(const TimeSettings&, const TimeSettings&) = default;
};

// The time settings the game in `g` is played with.
TimeSettings TimeSettingsOf(const GameFields& g);
// Whether `after` gives a different game from `before`: the fields of a mode not played
// (the limit of 切れ負け, the units of 秒読み) do not count.
bool TimeSettingsDiffer(const TimeSettings& before, const TimeSettings& after);

// Whether applying `settings` changes the times of the game in `g`: only then is the
// game reset.
bool TimeSettingsDiffer(const TimeSettings& settings, const GameFields& g);

struct TimeCheck {
    std::optional<TimeSettings> settings; // set when every check passed
    TimeField field = TimeField::MaxTimeHours;
    std::string message;
};
// Runs every check before anything is written, so a refused apply changes nothing.
TimeCheck CheckTimeSettings(const TimeSettingsInput& input);

inline constexpr const char* kHoursMessage = "持ち時間は正の整数を入力してください。";
inline constexpr const char* kMinutesMessage = "持ち時間は1分から59分を入力してください。";
inline constexpr const char* kLimitMessage =
    "持ち時間消費後の制限時間は10秒以上10秒単位で正の整数を入力してください。";
inline constexpr const char* kKouryoCountMessage = "考慮時間の回数は1回から99回までの整数を入力してください。";
inline constexpr const char* kKouryoSecondsMessage = "考慮時間1回の長さは30秒から600秒までの整数を入力してください。";
inline constexpr const char* kIncrementMessage = "フィッシャーの加算時間は1秒から600秒までの整数を入力してください。";
inline constexpr const char* kGoteHoursMessage = "後手の持ち時間は正の整数を入力してください。";
inline constexpr const char* kGoteMinutesMessage = "後手の持ち時間は1分から59分を入力してください。";
inline constexpr const char* kNoMainTimeMessage = "切れ負けとフィッシャーでは、持ち時間を1分以上にしてください。";

// The players as the dialog's edits hold them.
struct PlayersInput {
    bool registered = true; // "登録する"
    std::array<std::string, 2> names;
    std::array<std::string, 2> readings;
    bool addSan = true;
};
struct Players {
    std::array<std::string, 2> names;
    std::array<std::string, 2> readings;
    bool addSan = true;
    friend bool operator==(const Players&, const Players&) = default;
};
// Unregistered players have no names, readings or "さん"; a side without a name has no
// reading either.
Players ApplyPlayers(const PlayersInput& input);
// Whether applying `players` changes what the game holds.
bool ChangesPlayers(const Players& players, const GameFields& g);
