// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/game_fields.h"
#include "storage/profile_values.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Blanks around the number and one leading sign are accepted; other stray characters make the
// whole text invalid, so "12a" gives nullopt and not 12.
TEST(ProfileInteger, AcceptsOnlyWholeDecimalNumbersInRange)
{
    // The limits are tested on both sides: 2147483647 is INT_MAX and passes, while 2147483648 must
    // give nullopt and not wrap to a negative number. The twenty-digit row is too large even for
    // 64 bits, so parsing into a wider type first would not be enough.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0}, {"5400", 5400}, {"-1", -1}, {"+7", 7}, {" 12 ", 12}, {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN}, {"2147483648", std::nullopt}, {"", std::nullopt}, {"12a", std::nullopt},
        {"1.5", std::nullopt}, {"0x10", std::nullopt}, {"--1", std::nullopt}, {"+", std::nullopt},
        {"１２", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseProfileInteger(text), expected) << text;
}

// The text is read as an integer, so the word "true" and the empty text are malformed. They give
// nullopt and not false, which lets a caller tell "no usable value" from a stored 0.
TEST(ProfileBoolean, AnyIntegerButZeroIsTrue)
{
    EXPECT_EQ(ParseProfileBoolean("1"), true);
    EXPECT_EQ(ParseProfileBoolean("-3"), true);
    EXPECT_EQ(ParseProfileBoolean("0"), false);
    EXPECT_EQ(ParseProfileBoolean("true"), std::nullopt);
    EXPECT_EQ(ParseProfileBoolean(""), std::nullopt);
}

// A time is a double that counts days from 1899/12/30, with the time of day as the fraction.
TEST(ProfileTime, WritesTheJapaneseRegionalForm)
{
    // Midnight is written as the date alone, and hours have no leading zero. Before the epoch the
    // fraction still counts forwards within the day: -1.25 is day -1 plus a quarter day, hence
    // 6:00 on 12/29. NaN and values beyond the calendar come out as the same text as kUnsetTime.
    const std::pair<double, const char*> cases[] = {
        {TimeOfDay(10, 0), "1899/12/30 10:00:00"},
        {TimeOfDay(9, 5, 7), "1899/12/30 9:05:07"},
        {TimeOfDay(15, 15), "1899/12/30 15:15:00"},
        {TimeOfDay(23, 59, 59), "1899/12/30 23:59:59"},
        {0.0, "1899/12/30"},
        {kUnsetTime, "1899/12/29"},
        {43048.0 + TimeOfDay(13, 5), "2017/11/09 13:05:00"},
        {-1.25, "1899/12/29 6:00:00"},
        {1.0 - 1e-9, "1899/12/31"}, // rounds to the next midnight
        {std::numeric_limits<double>::quiet_NaN(), "1899/12/29"},
        {1e300, "1899/12/29"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatTimeOfDay(value), text) << value;
}

// The date is dropped, except that midnight on 1899/12/29 means kUnsetTime. Results are compared
// with ==, so the parser must arrive at the very same double as TimeOfDay.
TEST(ProfileTime, ReadsTimesOfDayBackExactly)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1899/12/30 10:00:00", TimeOfDay(10, 0)},
        {"1899/12/30 09:00:00", TimeOfDay(9, 0)}, // zero-padded hour
        {"1899/12/30 9:00:00", TimeOfDay(9, 0)},
        {"1899/12/30 9:00", TimeOfDay(9, 0)},
        {"1899/12/30", 0.0},
        {"1899/12/29", kUnsetTime},
        {"1899/12/29 00:00:00", kUnsetTime},
        {"1899/12/29 6:00:00", TimeOfDay(6, 0)},
        {"2017/11/09 13:05:00", TimeOfDay(13, 5)}, // another day: its time of day
        {"13:05:00", TimeOfDay(13, 5)},
        {" 1899/12/30  19:00:00 ", TimeOfDay(19, 0)},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1899/12/30 24:00:00", std::nullopt},
        {"1899/12/30 10:60:00", std::nullopt},
        {"1899/12/30 10:00:00x", std::nullopt},
        {"1899/13/01", std::nullopt},
        {"1900/02/29", std::nullopt}, // not a leap year
        {"2000/02/29", 0.0},
        {"1899/12/3010:00:00", std::nullopt},
        {"0/01/01", std::nullopt},
        {"10:00:00:00", std::nullopt},
        {"1899-12-30 10:00:00", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseTimeOfDay(text), expected) << text;
}

TEST(ProfileTime, EveryMinuteOfTheDayRoundTrips)
{
    // All 1440 minutes are compared without a tolerance. ASSERT stops at the first bad minute, so
    // one rounding error does not print hundreds of failures.
    for (int m = 0; m < 24 * 60; ++m) {
        const double t = TimeOfDay(m / 60, m % 60);
        ASSERT_EQ(ParseTimeOfDay(FormatTimeOfDay(t)), t) << m;
    }
}

TEST(ProfileDateTime, KeepsTheDateAndCountsBackwardsBeforeTheEpoch)
{
    // Day -1 with 6 hours is -1 - 0.25, not -1 + 0.25.
    EXPECT_EQ(ParseProfileDateTime("1899/12/29 06:00:00"), -1.25);
    EXPECT_EQ(ParseProfileDateTime("1899/12/31"), 1.0);
    EXPECT_EQ(ParseProfileDateTime("9999/12/31"), 2958465.0);
    EXPECT_EQ(ParseProfileDateTime("0001/01/01"), -693593.0);
    EXPECT_EQ(FormatProfileDateTime(2958465.0), "9999/12/31");
}

TEST(ProfileAccess, MissingAndMalformedValuesGiveTheDefault)
{
    const ProfileFile f = ProfileFile::Parse("[A]\nInt=12\nBad=x\nBool=0\nTime=1899/12/30 10:00:00\nNoTime=later\n");
    // Section and key are found whatever their case: "a" and "int" match [A] and Int.
    EXPECT_EQ(ReadInteger(f, "a", "int", 3), 12);
    EXPECT_EQ(ReadInteger(f, "a", "bad", 3), 3);
    EXPECT_EQ(ReadInteger(f, "a", "none", 3), 3);
    // The default is the opposite of the stored 0, so a reader that fell back to it would be
    // noticed.
    EXPECT_FALSE(ReadBoolean(f, "a", "bool", true));
    EXPECT_TRUE(ReadBoolean(f, "a", "bad", true));
    // Text that is malformed as a number is still a good string, so the default is used just for
    // the missing key below.
    EXPECT_EQ(ReadString(f, "a", "bad", "d"), "x");
    EXPECT_EQ(ReadString(f, "a", "none", "d"), "d");
    EXPECT_EQ(ReadTimeOfDay(f, "a", "time", kUnsetTime), TimeOfDay(10, 0));
    EXPECT_EQ(ReadTimeOfDay(f, "a", "notime", kUnsetTime), kUnsetTime);
}

} // namespace
