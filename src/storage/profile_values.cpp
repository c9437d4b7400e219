// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile_values.h"

#include "../clock/game_fields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Days from 1970-01-01 to a civil date of the proleptic Gregorian calendar, and back
// (H. Hinnant's algorithms).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month, day;
};

constexpr Civil CivilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

constexpr std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);
static_assert(DaysFromCivil(1970, 1, 1) == 0);

// The dates the Gregorian formats can write: years 1 to 9999.
constexpr double kFirstDay = static_cast<double>(DaysFromCivil(1, 1, 1) - kEpoch);
constexpr double kLastDay = static_cast<double>(DaysFromCivil(9999, 12, 31) - kEpoch);

bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(std::int64_t y, unsigned m)
{
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Reads 1 to `maxDigits` decimal digits from the front of `s`.
std::optional<int> TakeNumber(std::string_view& s, std::size_t maxDigits)
{
    std::size_t n = 0;
    while (n < s.size() && n < maxDigits && s[n] >= '0' && s[n] <= '9')
        ++n;
    if (n == 0 || (n < s.size() && s[n] >= '0' && s[n] <= '9'))
        return std::nullopt;
    int value = 0;
    std::from_chars(s.data(), s.data() + n, value);
    s.remove_prefix(n);
    return value;
}

bool Take(std::string_view& s, char c)
{
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// "H:mm" or "H:mm:ss" to seconds of the day.
std::optional<int> ParseClock(std::string_view s)
{
    const auto h = TakeNumber(s, 2);
    if (!h || *h > 23 || !Take(s, ':'))
        return std::nullopt;
    const auto m = TakeNumber(s, 2);
    if (!m || *m > 59)
        return std::nullopt;
    int sec = 0;
    if (Take(s, ':')) {
        const auto v = TakeNumber(s, 2);
        if (!v || *v > 59)
            return std::nullopt;
        sec = *v;
    }
    if (!s.empty())
        return std::nullopt;
    return *h * 3600 + *m * 60 + sec;
}

} // namespace

std::optional<int> ParseProfileInteger(std::string_view text)
{
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<bool> ParseProfileBoolean(std::string_view text)
{
    const auto v = ParseProfileInteger(text);
    if (!v)
        return std::nullopt;
    return *v != 0;
}

std::string FormatProfileDateTime(double value)
{
    if (!std::isfinite(value) || value < kFirstDay || value > kLastDay + 1)
        value = -1;
    double dayPart = std::trunc(value);
    long long seconds = std::llround(std::fabs(value - dayPart) * 86400.0);
    if (seconds >= 86400) { // rounding reached the next midnight
        seconds = 0;
        dayPart += value < 0 ? -1 : 1;
    }
    const Civil c = CivilFromDays(static_cast<std::int64_t>(dayPart) + kEpoch);
    char buffer[48];
    int n = std::snprintf(buffer, sizeof buffer, "%04lld/%02u/%02u", static_cast<long long>(c.year), c.month, c.day);
    if (seconds != 0)
        n += std::snprintf(buffer + n, sizeof buffer - static_cast<std::size_t>(n), " %lld:%02lld:%02lld",
                           seconds / 3600, seconds / 60 % 60, seconds % 60);
    return std::string(buffer, static_cast<std::size_t>(n));
}

namespace {

struct DateAndClock {
    std::int64_t days;  // since 1899/12/30
    int clockSeconds;   // of the day
};

std::optional<DateAndClock> ParseDateAndClock(std::string_view text)
{
    text = TrimBlanks(text);
    if (text.find('/') == std::string_view::npos) {
        const auto clock = ParseClock(text);
        if (!clock)
            return std::nullopt;
        return DateAndClock{0, *clock};
    }
    std::string_view s = text;
    const auto y = TakeNumber(s, 4);
    if (!y || *y < 1 || !Take(s, '/'))
        return std::nullopt;
    const auto m = TakeNumber(s, 2);
    if (!m || *m < 1 || *m > 12 || !Take(s, '/'))
        return std::nullopt;
    const auto d = TakeNumber(s, 2);
    if (!d || *d < 1 || static_cast<unsigned>(*d) > DaysInMonth(*y, static_cast<unsigned>(*m)))
        return std::nullopt;
    int clock = 0;
    if (!s.empty()) {
        if (s.front() != ' ' && s.front() != '\t')
            return std::nullopt;
        const auto c = ParseClock(TrimBlanks(s));
        if (!c)
            return std::nullopt;
        clock = *c;
    }
    return DateAndClock{DaysFromCivil(*y, static_cast<unsigned>(*m), static_cast<unsigned>(*d)) - kEpoch, clock};
}

} // namespace

std::optional<double> ParseProfileDateTime(std::string_view text)
{
    const auto v = ParseDateAndClock(text);
    if (!v)
        return std::nullopt;
    const double days = static_cast<double>(v->days);
    const double fraction = v->clockSeconds / 86400.0;
    return days < 0 ? days - fraction : days + fraction;
}

std::string FormatTimeOfDay(double timeOfDay)
{
    return FormatProfileDateTime(timeOfDay);
}

std::optional<double> ParseTimeOfDay(std::string_view text)
{
    const auto v = ParseDateAndClock(text);
    if (!v)
        return std::nullopt;
    if (v->days == -1 && v->clockSeconds == 0)
        return kUnsetTime;
    // Computed from whole seconds, so 10:00 read back equals TimeOfDay(10, 0) exactly.
    return v->clockSeconds / 86400.0;
}

int ReadInteger(const ProfileFile& file, std::string_view section, std::string_view key, int fallback)
{
    const auto text = file.Value(section, key);
    return text ? ParseProfileInteger(*text).value_or(fallback) : fallback;
}

bool ReadBoolean(const ProfileFile& file, std::string_view section, std::string_view key, bool fallback)
{
    const auto text = file.Value(section, key);
    return text ? ParseProfileBoolean(*text).value_or(fallback) : fallback;
}

std::string ReadString(const ProfileFile& file, std::string_view section, std::string_view key,
                       const std::string& fallback)
{
    return file.Value(section, key).value_or(fallback);
}

double ReadTimeOfDay(const ProfileFile& file, std::string_view section, std::string_view key, double fallback)
{
    const auto text = file.Value(section, key);
    return text ? ParseTimeOfDay(*text).value_or(fallback) : fallback;
}

void WriteInteger(ProfileFile& file, std::string_view section, std::string_view key, int value)
{
    file.SetValue(section, key, std::to_string(value));
}

void WriteBoolean(ProfileFile& file, std::string_view section, std::string_view key, bool value)
{
    file.SetValue(section, key, value ? "1" : "0");
}

void WriteString(ProfileFile& file, std::string_view section, std::string_view key, std::string_view value)
{
    file.SetValue(section, key, value);
}

void WriteTimeOfDay(ProfileFile& file, std::string_view section, std::string_view key, double timeOfDay)
{
    file.SetValue(section, key, FormatTimeOfDay(timeOfDay));
}
