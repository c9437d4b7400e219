// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/wall_clock.h"
#include "support/fake_time_source.h"

#include <gtest/gtest.h>

namespace {

// Checks the date label, the choice of background pictures by hour, and the fake clock that the
// label test relies on. The label test sets date and time on one clock for each row and formats
// what now() returns. For the pictures, one function picks the set at start-up from the hour,
// another says whether the current set must change, and a third turns set and index into a file
// name. The last test moves the clock itself and checks that counter, date and time stay in step.
struct LabelCase {
    int year, month, day, hour, minute, second;
    const char* expected;
};

TEST(NowLabelText, DateWeekdayAndTimeWithoutSeconds)
{
    // Month, day and hour are unpadded, minutes take two digits, and seconds are cut, not rounded:
    // 9:05:59.999 still reads 9:05.
    const LabelCase cases[] = {
        {2023, 12, 15, 9, 5, 59, "12/15(金) 9:05"},
        {2023, 11, 9, 9, 5, 0, "11/9(木) 9:05"},
        {2024, 1, 1, 0, 0, 0, "1/1(月) 0:00"},
        {2023, 12, 19, 12, 30, 0, "12/19(火) 12:30"},
        {2023, 12, 20, 18, 0, 0, "12/20(水) 18:00"},
        {2023, 12, 16, 7, 9, 0, "12/16(土) 7:09"},
        {2023, 12, 17, 23, 59, 59, "12/17(日) 23:59"},
        {2024, 2, 29, 10, 10, 10, "2/29(木) 10:10"},
    };
    FakeTimeSource clock;
    for (const auto& c : cases) {
        clock.setDate(c.year, c.month, c.day);
        clock.setTime(c.hour, c.minute, c.second, 999);
        EXPECT_EQ(NowLabelText(clock.now()), c.expected) << c.expected;
    }
}

TEST(BackPictures, StartUpSetByHour)
{
    for (int hour = 0; hour < 24; ++hour) {
        const int expected = hour < 6 || hour >= 18 ? kNightPictures : kDayPictures;
        EXPECT_EQ(StartUpPictureMode(hour), expected) << hour;
    }
}

TEST(BackPictures, ChangeOnlyAtSixAndEighteenAndOnlyOnce)
{
    struct Case {
        int hour, mode;
        std::optional<int> change;
    };
    // A change comes only in hours 6 and 18, and only if the other set is showing, so asking again
    // within the hour gives nothing. Night pictures at 7 stay: a missed change is not made up
    // later.
    const Case cases[] = {
        {5, kNightPictures, std::nullopt},  {6, kNightPictures, kDayPictures},
        {6, kDayPictures, std::nullopt},    {7, kNightPictures, std::nullopt},
        {17, kDayPictures, std::nullopt},   {18, kDayPictures, kNightPictures},
        {18, kNightPictures, std::nullopt}, {19, kDayPictures, std::nullopt},
        {0, kDayPictures, std::nullopt},    {12, kNightPictures, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureModeChange(c.hour, c.mode), c.change) << c.hour << " " << c.mode;
}

TEST(BackPictures, FileNames)
{
    EXPECT_EQ(BackPictureFile(kDayPictures, 0), "Data/Blue0.png");
    EXPECT_EQ(BackPictureFile(kDayPictures, 1), "Data/Blue1.png");
    EXPECT_EQ(BackPictureFile(kNightPictures, 0), "Data/星空0.png");
    EXPECT_EQ(BackPictureFile(kNightPictures, 1), "Data/星空1.png");
}

TEST(FakeTimeSource, TheCounterFollowsTheClockAndWraps)
{
    FakeTimeSource clock;
    clock.setTime(23, 59, 59, 800);
    // 256 ms short of the 32-bit wrap. The setTime after it moves the counter on by the 100 ms
    // between the two times.
    clock.setTickCount(0xFFFF'FF00u);
    clock.setTime(23, 59, 59, 900);
    EXPECT_EQ(clock.tickCount(), 0xFFFF'FF00u + 100u);
    clock.advance(300); // across midnight and across the counter's wrap-around
    EXPECT_EQ(clock.tickCount(), 0xFFFF'FF00u + 400u);
    // 400 ms past the start value wraps to 400 - 256 = 144.
    EXPECT_LT(clock.tickCount(), 1000u);
    const LocalDateTime d = clock.now();
    EXPECT_EQ(d.day, 16);
    EXPECT_EQ(d.dayOfWeek, 6);
    EXPECT_EQ(d.hour, 0);
    EXPECT_EQ(d.millisecond, 200);
    // Sleeping moves the fake time on by 10 ms, from 200 to 210, and is counted.
    clock.sleep(10);
    EXPECT_EQ(clock.now().millisecond, 210);
    EXPECT_EQ(clock.sleepCalls(), 1);
    // A new date keeps the time of day but brings its own weekday: 5 is Friday, counting from
    // Sunday as 0.
    clock.setDate(2024, 3, 1);
    EXPECT_EQ(clock.now().month, 3);
    EXPECT_EQ(clock.now().millisecond, 210);
    EXPECT_EQ(clock.now().dayOfWeek, 5);
}

} // namespace
