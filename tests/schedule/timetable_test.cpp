// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/timetable.h"
#include "support/fake_time_source.h"

#include <gtest/gtest.h>

namespace {

// Checks the schedule's time arithmetic, the due test and the countdown and next-stop texts
// against fixed moments. At() takes each moment from a fake clock, so results don't depend on the
// real time. The due test gets the whole moment, while the arithmetic and the texts work on a time
// of day held as a double. The countdown tests share a fixture that passes its GameFields, a
// running flag and a time of day to CountDownText. Where there is nothing to show, the expected
// text is std::nullopt.
LocalDateTime At(int h, int m, int s, int ms = 0)
{
    FakeTimeSource clock;
    clock.setTime(h, m, s, ms);
    return clock.now();
}

TEST(IsScheduledTimeDue, OnlyWithinTheFirstSecondOfTheMinute)
{
    struct Case {
        double scheduled;
        LocalDateTime now;
        bool due;
    };
    // A time is due from 12:00:00.000 through 12:00:00.999, neither a millisecond before nor
    // after. The 15:15 against 3:15 row rules out matching on a 12-hour clock, and the unset rows
    // make sure that an unset time is not taken for midnight.
    const Case cases[] = {
        {TimeOfDay(12, 0), At(12, 0, 0, 0), true},
        {TimeOfDay(12, 0), At(12, 0, 0, 999), true},
        {TimeOfDay(12, 0), At(12, 0, 1, 0), false},
        {TimeOfDay(12, 0), At(11, 59, 59, 999), false},
        {TimeOfDay(12, 0), At(0, 0, 0, 0), false},
        {TimeOfDay(10, 0), At(10, 0, 0, 500), true},
        {TimeOfDay(15, 15), At(15, 15, 0, 1), true},
        {TimeOfDay(15, 15), At(3, 15, 0, 1), false},
        {TimeOfDay(0, 0), At(0, 0, 0, 300), true},
        {TimeOfDay(23, 59), At(23, 59, 0, 999), true},
        {kUnsetTime, At(0, 0, 0, 0), false},
        {kUnsetTime, At(23, 59, 59, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsScheduledTimeDue(c.scheduled, c.now), c.due)
            << c.scheduled << " at " << c.now.hour << ":" << c.now.minute << ":" << c.now.second << "."
            << c.now.millisecond;
}

TEST(IsScheduledTimeDue, TimesReadBackFromAFileStillMatch)
{
    // A time stored as text and read back is off by far less than a millisecond.
    EXPECT_TRUE(IsScheduledTimeDue(TimeOfDay(13, 0) + 1e-12, At(13, 0, 0, 0)));
    // The error downwards is the harder one: simply cutting the fraction off would turn this into
    // 12:59:59 and miss the due second.
    EXPECT_TRUE(IsScheduledTimeDue(TimeOfDay(13, 0) - 1e-12, At(13, 0, 0, 0)));
}

TEST(WholeSecondsBetween, DropsTheRemainderEitherWay)
{
    EXPECT_EQ(WholeSecondsBetween(At(9, 0, 0).timeOfDay(), TimeOfDay(10, 0)), 3600);
    EXPECT_EQ(WholeSecondsBetween(At(9, 0, 0, 1).timeOfDay(), TimeOfDay(10, 0)), 3599);
    EXPECT_EQ(WholeSecondsBetween(At(9, 59, 59, 500).timeOfDay(), TimeOfDay(10, 0)), 0);
    // With the later time first the gap is -1.001 s and the result is 1: the sign is dropped and
    // the fraction cut, not rounded down to -2.
    EXPECT_EQ(WholeSecondsBetween(TimeOfDay(10, 0), At(9, 59, 58, 999).timeOfDay()), 1);
}

TEST(CountDownDuration, HoursUnpaddedMinutesAndSecondsTwoDigits)
{
    // The hour field grows as needed: 45005 = 12 * 3600 + 30 * 60 + 5 gives 12:30:05.
    const std::pair<int, const char*> cases[] = {
        {0, "0:00:00"},     {9, "0:00:09"},      {59, "0:00:59"},    {60, "0:01:00"},
        {3599, "0:59:59"},  {3600, "1:00:00"},   {35999, "9:59:59"}, {36000, "10:00:00"},
        {45005, "12:30:05"}, {86399, "23:59:59"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(CountDownDuration(seconds), text) << seconds;
}

class CountDownTextTest : public ::testing::Test {
protected:
    GameFields g; // start 10:00, interruptions 12:00 15:00 18:00, restarts 13:00 15:15 19:00

    // Reads g at the time of the call, so a test can change a field between two calls.
    std::optional<std::string> at(int h, int m, int s, int ms = 0, bool running = false) const
    {
        return CountDownText(g, running, At(h, m, s, ms).timeOfDay());
    }
};

TEST_F(CountDownTextTest, BeforeTheGameCountsToTheStartWhileItLiesAhead)
{
    EXPECT_EQ(at(9, 0, 0), "対局開始まで 1:00:00");
    EXPECT_EQ(at(9, 0, 0, 1), "対局開始まで 0:59:59");
    EXPECT_EQ(at(9, 59, 59, 500), "対局開始まで 0:00:00");
    EXPECT_EQ(at(0, 0, 0), "対局開始まで 10:00:00");
    // The start must lie strictly ahead; once reached, the countdown ends and does not go on to
    // tomorrow's start.
    EXPECT_EQ(at(10, 0, 0), std::nullopt);
    EXPECT_EQ(at(23, 0, 0), std::nullopt);
    g.TaikyokuStartTime = kUnsetTime;
    EXPECT_EQ(at(0, 0, 0), std::nullopt);
}

TEST_F(CountDownTextTest, PausedCountsToTheNearestRestartWhateverItsIndex)
{
    // A side to move with the clock stopped is what makes this a pause, so the restart times count
    // instead of the start time.
    g.Teban = kGote;
    EXPECT_EQ(at(12, 0, 0, 300), "対局再開まで 0:59:59");
    EXPECT_EQ(at(14, 0, 0), "対局再開まで 1:15:00");
    // 13:00 and 15:15 have passed, which leaves 19:00.
    EXPECT_EQ(at(16, 0, 0), "対局再開まで 3:00:00");
    EXPECT_EQ(at(19, 0, 0), std::nullopt);

    // In reverse order, taking the first entry still ahead would give 19:00 and 7:00:00; the
    // nearest is 13:00.
    g.TaikyokuRestartTime = {TimeOfDay(19, 0), TimeOfDay(15, 15), TimeOfDay(13, 0)};
    EXPECT_EQ(at(12, 0, 0), "対局再開まで 1:00:00");
    g.TaikyokuRestartTime = {kUnsetTime, TimeOfDay(20, 0), TimeOfDay(14, 0)};
    EXPECT_EQ(at(12, 0, 0), "対局再開まで 2:00:00");
    g.TaikyokuRestartTime = {kUnsetTime, kUnsetTime, kUnsetTime};
    EXPECT_EQ(at(12, 0, 0), std::nullopt);
}

TEST_F(CountDownTextTest, NothingWhileTheClockRuns)
{
    g.Teban = kSente;
    EXPECT_EQ(at(12, 30, 0, 0, true), std::nullopt);
    // Before the first move the game timer never runs; the start countdown rules.
    g.Teban = kNoSide;
    EXPECT_EQ(at(9, 30, 0, 0, true), "対局開始まで 0:30:00");
}

} // namespace

namespace {

TEST(NextStopTimeText, EarliestInterruptionStillAheadToday)
{
    GameFields g; // interruptions 12:00, 15:00, 18:00
    // At exactly 18:00 that interruption no longer counts as ahead, and the next day's 12:00 is
    // not offered.
    const std::pair<double, std::optional<std::string>> cases[] = {
        {TimeOfDay(9, 0), "対局中断時刻: 12:00:00"},
        {TimeOfDay(12, 30), "対局中断時刻: 15:00:00"},
        {TimeOfDay(17, 59, 59), "対局中断時刻: 18:00:00"},
        {TimeOfDay(18, 0), std::nullopt},
        {TimeOfDay(23, 0), std::nullopt},
    };
    for (const auto& [now, text] : cases)
        EXPECT_EQ(NextStopTimeText(g, now), text) << now;
}

TEST(NextStopTimeText, UnsetTimesNeverQualifyAndOrderDoesNotMatter)
{
    GameFields g;
    // 14:05 is last in the array but comes before 16:30, so it wins.
    g.TaikyokuStopTime = {kUnsetTime, TimeOfDay(16, 30), TimeOfDay(14, 5)};
    EXPECT_EQ(NextStopTimeText(g, TimeOfDay(13, 0)), "対局中断時刻: 14:05:00");
    g.TaikyokuStopTime = {kUnsetTime, kUnsetTime, kUnsetTime};
    EXPECT_EQ(NextStopTimeText(g, TimeOfDay(0, 0)), std::nullopt);
}

} // namespace
