// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_schedule_host.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr std::int64_t Ms(int h, int m, int s, int ms = 0)
{
    return ((h * 60LL + m) * 60 + s) * 1000 + ms;
}

class ScheduleTickTest : public ::testing::Test {
protected:
    FakeTimeSource clock;
    FakeScheduleHost host{clock};

    void SetUp() override { host.fields.IsSetTaikyokuTime = true; }

    void tickAt(int h, int m, int s, int ms = 0)
    {
        clock.setTime(h, m, s, ms);
        WallClockTick(host);
    }

    // A game the players started by hand, running with sente to move.
    void runningGame()
    {
        host.fields.Teban = kSente;
        host.timerRunning = true;
    }
    void pausedGame()
    {
        host.fields.Teban = kGote;
        host.fields.IsTurnEnable = false;
        host.timerRunning = false;
    }

    std::vector<HostEvent> eventsNamed(const std::string& what) const
    {
        std::vector<HostEvent> out;
        std::copy_if(host.log.begin(), host.log.end(), std::back_inserter(out),
                     [&](const HostEvent& e) { return e.what == what; });
        return out;
    }
};

TEST_F(ScheduleTickTest, ScheduledStartCountsDownFromNineThenStartsTheGame)
{
    tickAt(9, 0, 0);
    EXPECT_EQ(host.countDown, "対局開始まで 1:00:00");
    tickAt(9, 59, 59, 500);
    EXPECT_EQ(host.countDown, "対局開始まで 0:00:00");
    EXPECT_TRUE(host.log.empty());

    tickAt(10, 0, 0, 200);
    EXPECT_EQ(host.eventsOnly(), (std::vector<std::string>{"speak:" + std::string(kScheduledStartSpeech), "start"}));
    // The game starts only once the announcement is over, and speaks no start of its own.
    EXPECT_GE(host.log[1].msOfDay, host.log[0].msOfDay + host.speechMs);
    EXPECT_TRUE(host.startedByTimerFlagSeen);
    EXPECT_FALSE(host.fields.IsTaikyokuStartByTimer);
    EXPECT_EQ(host.fields.Teban, kSente);
    EXPECT_TRUE(host.timerRunning);

    // Later ticks of that minute leave the running game alone.
    tickAt(10, 0, 5);
    EXPECT_EQ(eventsNamed("start").size(), 1u);
}

TEST_F(ScheduleTickTest, ATickThatMissesTheFirstSecondMissesTheStart)
{
    tickAt(9, 59, 59, 999);
    tickAt(10, 0, 1, 0);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(host.fields.Teban, kNoSide);
    // The start time has passed: no countdown until midnight, then it shows again.
    EXPECT_EQ(host.countDown, std::nullopt);
    clock.setDate(2023, 12, 16);
    tickAt(0, 0, 0, 300);
    EXPECT_EQ(host.countDown, "対局開始まで 9:59:59");
}

TEST_F(ScheduleTickTest, InterruptionAtNoonThenRestartAtOne)
{
    runningGame();
    tickAt(12, 0, 0, 100);
    EXPECT_EQ(host.eventsOnly(),
              (std::vector<std::string>{"speak:" + std::string(kScheduledStopSpeech), "pause", "hide"}));
    EXPECT_FALSE(host.timerRunning);
    EXPECT_FALSE(host.fields.IsTurnEnable);
    // Hidden while the interruption is spoken …
    EXPECT_EQ(host.countDown, std::nullopt);
    tickAt(12, 0, 2, 100);
    EXPECT_EQ(host.countDown, std::nullopt);
    // … then counting down to the nearer restart.
    tickAt(12, 0, 5, 100);
    EXPECT_EQ(host.countDown, "対局再開まで 0:59:54");

    host.log.clear();
    tickAt(13, 0, 0, 100);
    EXPECT_EQ(host.eventsOnly(),
              (std::vector<std::string>{"hide", "speak:" + std::string(kScheduledRestartSpeech), "resume"}));
    EXPECT_GE(host.log[2].msOfDay, host.log[1].msOfDay + host.speechMs);
    EXPECT_TRUE(host.timerRunning);
    EXPECT_TRUE(host.fields.IsTurnEnable);
}

TEST_F(ScheduleTickTest, CountsToTheNearestRestartWhateverItsIndex)
{
    host.fields.TaikyokuRestartTime = {TimeOfDay(19, 0), TimeOfDay(15, 15), TimeOfDay(13, 0)};
    pausedGame();
    tickAt(12, 30, 0);
    EXPECT_EQ(host.countDown, "対局再開まで 0:30:00");
    tickAt(14, 0, 0);
    EXPECT_EQ(host.countDown, "対局再開まで 1:15:00");
    // The restart that is due is the one acted on, here the one in the last row.
    tickAt(13, 0, 0);
    EXPECT_TRUE(host.timerRunning);
}

TEST_F(ScheduleTickTest, AGamePausedByHandResumesAtTheRestartTime)
{
    pausedGame();
    tickAt(14, 59, 0);
    EXPECT_EQ(host.countDown, "対局再開まで 0:16:00");
    tickAt(15, 15, 0, 900);
    EXPECT_TRUE(host.timerRunning);
    EXPECT_EQ(eventsNamed("resume").size(), 1u);
}

// After a time over answered いいえ the wall clock goes on, but the game is neither paused
// nor running: no restart is counted down, and no interruption or restart acts on it.
TEST_F(ScheduleTickTest, ATimeOverPlayedOnIsNeitherPausedNorResumed)
{
    host.fields.Teban = kSente;
    host.fields.IsTurnEnable = true;
    host.timerRunning = false;
    tickAt(12, 30, 0);
    EXPECT_EQ(host.countDown, std::nullopt);
    tickAt(13, 0, 0, 100);
    EXPECT_EQ(host.countDown, std::nullopt);
    EXPECT_TRUE(eventsNamed("resume").empty());
    EXPECT_TRUE(eventsNamed("pause").empty());
    EXPECT_FALSE(host.timerRunning);
}

TEST(ScheduleTick, EventsInTheWrongStateAreIgnored)
{
    const auto running = [](FakeScheduleHost& h) {
        h.fields.Teban = kSente;
        h.timerRunning = true;
    };
    const auto paused = [](FakeScheduleHost& h) {
        h.fields.Teban = kGote;
        h.fields.IsTurnEnable = false;
    };
    struct Case {
        const char* name;
        std::function<void(FakeScheduleHost&)> state;
        int h, m;
    };
    const Case cases[] = {
        {"interruption while paused", paused, 12, 0},
        {"restart while running", running, 13, 0},
        {"start while running", running, 10, 0},
        {"start while paused", paused, 10, 0},
    };
    for (const auto& c : cases) {
        FakeTimeSource clock;
        FakeScheduleHost host{clock};
        host.fields.IsSetTaikyokuTime = true;
        c.state(host);
        const bool wasRunning = host.timerRunning;
        const int teban = host.fields.Teban;
        clock.setTime(c.h, c.m, 0, 300);
        WallClockTick(host);
        EXPECT_TRUE(host.log.empty()) << c.name;
        EXPECT_EQ(host.timerRunning, wasRunning) << c.name;
        EXPECT_EQ(host.fields.Teban, teban) << c.name;
    }
}

TEST_F(ScheduleTickTest, UnsetTimesAreNeverActedOn)
{
    host.fields.TaikyokuStartTime = kUnsetTime;
    host.fields.TaikyokuStopTime = {kUnsetTime, kUnsetTime, kUnsetTime};
    host.fields.TaikyokuRestartTime = {kUnsetTime, kUnsetTime, kUnsetTime};
    clock.setTime(0, 0, 0, 400);
    host.tickUntil(23, 59, 59);
    for (const auto& e : host.log)
        EXPECT_EQ(e.what.rfind("picture", 0), 0u) << e.what;
    EXPECT_EQ(host.fields.Teban, kNoSide);
    EXPECT_EQ(host.countDown, std::nullopt);
}

TEST_F(ScheduleTickTest, WithTheScheduleOffOnlyTheDateAndPicturesChange)
{
    host.fields.IsSetTaikyokuTime = false;
    host.pictureMode = kNightPictures;
    clock.setTime(0, 0, 0, 300);
    host.tickUntil(23, 59, 59);
    EXPECT_EQ(host.eventsOnly(), (std::vector<std::string>{"picture0:Data/Blue0.png", "picture1:Data/Blue1.png",
                                                           "picture0:Data/星空0.png", "picture1:Data/星空1.png"}));
    EXPECT_EQ(host.fields.Teban, kNoSide);
    EXPECT_EQ(host.countDown, std::nullopt);
    EXPECT_EQ(host.nowText, "12/15(金) 23:59");
}

TEST_F(ScheduleTickTest, PicturesChangeOnTheFirstTickOfSixAndEighteen)
{
    struct Step {
        int h, m, s;
        int mode;
    };
    // The window opened at 5:59 with night pictures.
    host.pictureMode = kNightPictures;
    host.pictures = {"Data/星空0.png", "Data/星空1.png"};
    const Step steps[] = {
        {5, 59, 59, kNightPictures}, {6, 0, 0, kDayPictures},     {6, 30, 0, kDayPictures},
        {17, 59, 59, kDayPictures},  {18, 0, 0, kNightPictures}, {23, 0, 0, kNightPictures},
    };
    for (const auto& s : steps) {
        tickAt(s.h, s.m, s.s, 10);
        EXPECT_EQ(host.pictureMode, s.mode) << s.h << ":" << s.m;
        const char* set = s.mode == kDayPictures ? "Data/Blue" : "Data/星空";
        for (int side : {kSente, kGote})
            EXPECT_EQ(host.pictures[side].rfind(set, 0), 0u) << s.h << ":" << s.m << " side " << side;
    }
    EXPECT_EQ(eventsNamed("picture0:Data/Blue0.png").size() + eventsNamed("picture0:Data/Blue1.png").size(), 1u);
}

TEST_F(ScheduleTickTest, APanelWithoutMainTimeKeepsItsPicture)
{
    host.pictureMode = kNightPictures;
    host.pictures = {"Data/星空0.png", "Data/星空1.png"};
    host.fields.NokoriTime = {1200, 0};
    tickAt(6, 0, 0, 500);
    EXPECT_EQ(host.pictureMode, kDayPictures);
    EXPECT_EQ(host.pictures[kSente].rfind("Data/Blue", 0), 0u);
    EXPECT_EQ(host.pictures[kGote], "Data/星空1.png");
}

TEST_F(ScheduleTickTest, APressDuringTheStartAnnouncementStartsTheGameOnce)
{
    host.duringWait = [this] {
        if (host.fields.Teban == kNoSide)
            host.startGame(); // the players clicked while the voice spoke
    };
    tickAt(10, 0, 0, 0);
    EXPECT_EQ(host.fields.Teban, kSente);
    EXPECT_EQ(eventsNamed("start").size(), 1u);
    EXPECT_TRUE(eventsNamed("turn").empty());
}

TEST_F(ScheduleTickTest, AResumeByHandDuringTheRestartAnnouncementIsNotUndone)
{
    pausedGame();
    host.duringWait = [this] {
        if (!host.timerRunning)
            host.toggleClock();
    };
    tickAt(13, 0, 0, 0);
    EXPECT_TRUE(host.timerRunning);
    EXPECT_EQ(eventsNamed("resume").size(), 1u);
    EXPECT_TRUE(eventsNamed("pause").empty());
}

TEST_F(ScheduleTickTest, TheDateLineGoesOnDuringALongAnnouncement)
{
    host.speechMs = 70'000;
    tickAt(10, 0, 0, 0);
    EXPECT_EQ(host.nowText, "12/15(金) 10:01");
    EXPECT_GT(host.nowTextUpdates, 2);
}

TEST_F(ScheduleTickTest, AWholeDayUnderTheDefaultTimetable)
{
    host.pictureMode = kNightPictures;
    clock.setTime(0, 0, 0, 300);
    struct Probe {
        int h, m, s;
        std::optional<std::string> countDown;
    };
    const Probe probes[] = {
        {9, 0, 0, "対局開始まで 0:59:59"},  {11, 0, 0, std::nullopt},
        {12, 30, 0, "対局再開まで 0:29:59"}, {15, 10, 0, "対局再開まで 0:04:59"},
        {18, 30, 0, "対局再開まで 0:29:59"},
    };
    for (const auto& p : probes) {
        host.tickUntil(p.h, p.m, p.s);
        if (p.countDown)
            EXPECT_EQ(host.countDown, p.countDown) << p.h << ":" << p.m;
        else
            EXPECT_TRUE(host.timerRunning) << p.h << ":" << p.m;
    }
    host.tickUntil(23, 59, 59);

    std::vector<std::pair<std::string, std::int64_t>> clockEvents;
    for (const auto& e : host.log)
        if (e.what == "start" || e.what == "pause" || e.what == "resume")
            clockEvents.emplace_back(e.what, e.msOfDay / 1000);
    const std::int64_t speech = host.speechMs / 1000;
    const std::vector<std::pair<std::string, std::int64_t>> expected{
        {"start", Ms(10, 0, 0) / 1000 + speech},  {"pause", Ms(12, 0, 0) / 1000},
        {"resume", Ms(13, 0, 0) / 1000 + speech}, {"pause", Ms(15, 0, 0) / 1000},
        {"resume", Ms(15, 15, 0) / 1000 + speech}, {"pause", Ms(18, 0, 0) / 1000},
        {"resume", Ms(19, 0, 0) / 1000 + speech},
    };
    EXPECT_EQ(clockEvents, expected);
    EXPECT_EQ(host.pictureMode, kNightPictures);
    EXPECT_EQ(eventsNamed("picture0:Data/Blue0.png").size() + eventsNamed("picture0:Data/Blue1.png").size(), 1u);
    EXPECT_EQ(host.nowText, "12/15(金) 23:59");
}

} // namespace
