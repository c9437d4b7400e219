// SPDX-License-Identifier: GPL-3.0-or-later
#include "config_rules.h"

#include "time_display.h"
#include "time_control.h"

#include <cmath>
#include <limits>

std::optional<int> WholeNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // One past the largest magnitude is enough to know it does not fit.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

int WholeNumberOr0(const std::string& text)
{
    return WholeNumber(text).value_or(0);
}

std::string TwoDigits(int value)
{
    return (value >= 0 && value < 10 ? "0" : "") + std::to_string(value);
}

MaxTimeChoice MaxTimeChoiceFor(int maxTime)
{
    const int s = std::max(maxTime, 0);
    const int h = s / 3600;
    MaxTimeChoice c;
    if (h <= 0 && s % 600 == 0)
        c.row = s / 600;
    else if (h >= 1 && h <= 7 && s % 3600 == 0)
        c.row = h + 5;
    else {
        c.row = kMaxTimeOtherRow;
        c.hours = TwoDigits(h);
        c.minutes = TwoDigits(s % 3600 / 60);
    }
    return c;
}

LimitChoice LimitChoiceFor(int limitTime)
{
    // Truncated toward zero: 25 and 35 both land on "30秒".
    const int k = (limitTime - 30) / 10;
    if (k >= 0 && k <= 3)
        return {k, {}};
    return {kLimitOtherRow, std::to_string(limitTime)};
}

ClockTexts TimetableTexts(double timeOfDay)
{
    if (timeOfDay < 0)
        return {};
    const long long seconds = std::llround(timeOfDay * 86400.0) % 86400;
    return {std::to_string(seconds / 3600), TwoDigits(static_cast<int>(seconds % 3600 / 60))};
}

TimetableEntry ReadTimetableEntry(const std::string& hour, const std::string& minute)
{
    if (hour.empty() || minute.empty())
        return {};
    const int h = WholeNumber(hour).value_or(-1);
    const int m = WholeNumber(minute).value_or(-1);
    if (h >= 0 && h <= 23 && m >= 0 && m <= 59)
        return {TimeOfDay(h, m), false};
    return {kUnsetTime, true};
}

std::string StartTimeMessage()
{
    return "対局開始時刻の設定が不正です。";
}

std::string StopTimeMessage(int row)
{
    return "対局中断時刻" + std::to_string(row + 1) + "の設定が不正です。";
}

std::string RestartTimeMessage(int row)
{
    return "対局再開時刻" + std::to_string(row + 1) + "の設定が不正です。";
}

namespace {

// An empty edit counts as 0, text that is not a whole number as -1.
int EditNumber(const std::string& text)
{
    return text.empty() ? 0 : WholeNumber(text).value_or(-1);
}

TimeCheck Refused(TimeField field, const char* message)
{
    return {std::nullopt, field, message};
}

} // namespace

namespace {

// Hours and minutes typed in two edits; nothing when they are not a main time.
std::optional<int> HoursAndMinutes(const std::string& hoursText, const std::string& minutesText, bool& minutesWrong)
{
    minutesWrong = false;
    const long long hours = EditNumber(hoursText);
    if (hours < 0)
        return std::nullopt;
    const long long minutes = EditNumber(minutesText);
    if (minutes < 0 || minutes > 60) {
        minutesWrong = true;
        return std::nullopt;
    }
    // Longer than the files keep would come back shorter, or wrap around.
    const long long total = hours * 3600 + minutes * 60;
    if (total > kMaxSettingSeconds)
        return std::nullopt;
    return static_cast<int>(total);
}

// A number typed in an edit of the time control, within [low, high].
std::optional<int> InRange(const std::string& text, int low, int high)
{
    const std::optional<int> v = WholeNumber(text);
    if (!v || *v < low || *v > high)
        return std::nullopt;
    return v;
}

} // namespace

TimeCheck CheckTimeSettings(const TimeSettingsInput& in)
{
    TimeSettings s;
    if (in.maxTimeRow == kMaxTimeOtherRow) {
        bool minutesWrong = false;
        const std::optional<int> total = HoursAndMinutes(in.maxTimeHours, in.maxTimeMinutes, minutesWrong);
        if (!total)
            return minutesWrong ? Refused(TimeField::MaxTimeMinutes, kMinutesMessage)
                                : Refused(TimeField::MaxTimeHours, kHoursMessage);
        s.maxTime = *total;
    } else {
        const int r = std::max(in.maxTimeRow, 0);
        s.maxTime = r <= 5 ? r * 600 : (r - 5) * 3600;
    }
    s.mode = TimeControlFrom(in.modeRow);
    s.wholeMinutes = in.wholeMinutes && AllowsWholeMinutes(s.mode);
    if (!HasLimit(s.mode)) {
        s.limitTime = 30;
    } else if (in.limitRow == kLimitOtherRow) {
        const int limit = WholeNumberOr0(in.limitSeconds);
        if (limit < 10 || limit % 10 != 0 || limit > kMaxSettingSeconds)
            return Refused(TimeField::LimitSeconds, kLimitMessage);
        s.limitTime = limit;
    } else {
        s.limitTime = 30 + 10 * std::max(in.limitRow, 0);
    }
    if (s.mode == TimeControl::Kouryo) {
        const std::optional<int> count = InRange(in.kouryoCount, kMinKouryoCount, kMaxKouryoCount);
        if (!count)
            return Refused(TimeField::KouryoCount, kKouryoCountMessage);
        const std::optional<int> seconds = InRange(in.kouryoSeconds, kMinKouryoTime, kMaxKouryoTime);
        if (!seconds)
            return Refused(TimeField::KouryoSeconds, kKouryoSecondsMessage);
        s.kouryoCount = *count;
        s.kouryoTime = *seconds;
    } else {
        // Kept as they were typed where they are valid, for the next time the mode is chosen.
        s.kouryoCount = InRange(in.kouryoCount, kMinKouryoCount, kMaxKouryoCount).value_or(10);
        s.kouryoTime = InRange(in.kouryoSeconds, kMinKouryoTime, kMaxKouryoTime).value_or(60);
    }
    if (s.mode == TimeControl::Fischer) {
        const std::optional<int> increment = InRange(in.incrementSeconds, kMinIncrementTime, kMaxIncrementTime);
        if (!increment)
            return Refused(TimeField::IncrementSeconds, kIncrementMessage);
        s.incrementTime = *increment;
    } else {
        s.incrementTime = InRange(in.incrementSeconds, kMinIncrementTime, kMaxIncrementTime).value_or(10);
    }
    s.goteMaxTime = s.maxTime;
    if (in.goteOwnMainTime) {
        bool minutesWrong = false;
        const std::optional<int> total = HoursAndMinutes(in.goteHours, in.goteMinutes, minutesWrong);
        if (!total)
            return minutesWrong ? Refused(TimeField::GoteMinutes, kGoteMinutesMessage)
                                : Refused(TimeField::GoteHours, kGoteHoursMessage);
        s.goteMaxTime = *total;
    }
    // Without a limit after it, a side with no main time would lose at its first second.
    if (!HasLimit(s.mode) && (s.maxTime < 60 || s.goteMaxTime < 60))
        return Refused(s.maxTime < 60 ? TimeField::MaxTimeList : TimeField::GoteHours, kNoMainTimeMessage);
    return {s, TimeField::MaxTimeHours, {}};
}

TimeSettings TimeSettingsOf(const GameFields& g)
{
    TimeSettings t;
    t.maxTime = g.MaxTime[kSente];
    t.goteMaxTime = g.MaxTime[kGote];
    t.limitTime = g.LimitTime[kSente];
    t.wholeMinutes = g.IsNoNokoriSecond;
    t.mode = g.TimeMode;
    t.kouryoCount = g.KouryoCount;
    t.kouryoTime = g.KouryoTime;
    t.incrementTime = g.IncrementTime;
    return t;
}

bool TimeSettingsDiffer(const TimeSettings& before, const TimeSettings& s)
{
    if (s.maxTime != before.maxTime || s.goteMaxTime != before.goteMaxTime || s.mode != before.mode ||
        s.wholeMinutes != before.wholeMinutes)
        return true;
    if (HasLimit(s.mode) && s.limitTime != before.limitTime)
        return true;
    if (s.mode == TimeControl::Kouryo && (s.kouryoCount != before.kouryoCount || s.kouryoTime != before.kouryoTime))
        return true;
    return s.mode == TimeControl::Fischer && s.incrementTime != before.incrementTime;
}

bool TimeSettingsDiffer(const TimeSettings& s, const GameFields& g)
{
    return TimeSettingsDiffer(TimeSettingsOf(g), s);
}

Players ApplyPlayers(const PlayersInput& in)
{
    Players p;
    if (!in.registered) {
        p.addSan = false;
        return p;
    }
    p.names = in.names;
    p.readings = in.readings;
    for (int i : {kSente, kGote})
        if (p.names[i].empty())
            p.readings[i].clear();
    p.addSan = in.addSan;
    return p;
}


bool ChangesPlayers(const Players& players, const GameFields& g)
{
    return players.names != g.Taikyokusha || players.readings != g.TaiKyokushaYomi || players.addSan != g.IsAddSan;
}
