// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the main window under the timetable: the clock states Ready, Running and
// Paused with the same guards as the real turn change and pause toggle, a voice that
// speaks for a set time on the fake clock, and a log of what happened when.
#pragma once
#include "schedule/schedule_tick.h"
#include "schedule/timetable.h"
#include "schedule/wall_clock.h"
#include "support/fake_time_source.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct HostEvent {
    std::string what; // "speak:<text>", "start", "pause", "resume", "hide", "picture0:<file>" ...
    std::int64_t msOfDay = 0;
    friend bool operator==(const HostEvent&, const HostEvent&) = default;
};

class FakeScheduleHost final : public ScheduleHost {
public:
    explicit FakeScheduleHost(FakeTimeSource& clock) : clock_(clock) {}

    GameFields fields;
    bool timerRunning = false;
    int pictureMode = kDayPictures;
    std::array<std::string, 2> pictures{"Data/Blue0.png", "Data/Blue1.png"};
    std::string nowText;
    int nowTextUpdates = 0;
    std::optional<std::string> countDown; // the label's text while it is shown
    std::vector<HostEvent> log;
    int speechMs = 4000;
    bool startedByTimerFlagSeen = false;
    // Runs once per pass of a wait for silence, as a press would during the wait.
    std::function<void()> duringWait;

    GameFields& game() override { return fields; }
    LocalDateTime now() override { return clock_.now(); }
    bool gameTimerRunning() override { return timerRunning; }
    int backPictureMode() override { return pictureMode; }
    void setBackPictureMode(int mode) override { pictureMode = mode; }
    int pictureNumber() override { return nextPicture_++ % 2; }
    void showBackPicture(int side, const std::string& file) override
    {
        pictures[side] = file;
        record("picture" + std::to_string(side) + ":" + file);
    }
    void setNowText(const std::string& text) override
    {
        nowText = text;
        ++nowTextUpdates;
    }

    void speak(const std::string& text) override
    {
        record("speak:" + text);
        speakingUntil_ = clock_.tickCount() + static_cast<std::uint32_t>(speechMs);
    }
    bool isSpeaking() override { return static_cast<std::int32_t>(speakingUntil_ - clock_.tickCount()) > 0; }
    // The wait runs on the fake clock at once, as the wall clock would tick meanwhile.
    void afterSilence(std::function<void(ScheduleHost&)> next) override
    {
        while (isSpeaking()) {
            clock_.sleep(10);
            if (duringWait)
                duringWait();
            UpdateWallClock(*this);
        }
        next(*this);
    }

    // The turn change: the first one starts the game with sente to move.
    void startGame() override
    {
        startedByTimerFlagSeen = fields.IsTaikyokuStartByTimer;
        fields.Teban = fields.Teban == kNoSide ? kSente : 1 - fields.Teban;
        timerRunning = true;
        record(fields.Tesu == 0 && fields.Teban == kSente ? "start" : "turn");
    }
    // The stop button's toggle with its 500 ms lock-out.
    void toggleClock() override
    {
        if (fields.Teban == kNoSide)
            return;
        timerRunning = !timerRunning;
        fields.IsTurnEnable = timerRunning;
        record(timerRunning ? "resume" : "pause");
        clock_.advance(500);
    }
    void hideCountDown() override
    {
        countDown.reset();
        record("hide");
    }
    void showCountDown() override { countDown = CountDownText(fields, timerRunning, clock_.now().timeOfDay()); }

    // Ticks every second, keeping the phase of the first tick, up to and including the
    // tick at or after the given time of day. A tick that overran drops the ticks it
    // covered, as a window timer does.
    void tickUntil(int hour, int minute, int second = 0, int millisecond = 0)
    {
        const std::int64_t end = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
        for (;;) {
            const std::int64_t started = clock_.msOfDay();
            WallClockTick(*this);
            if (started >= end)
                return;
            std::int64_t next = started + 1000;
            while (next <= clock_.msOfDay())
                next += 1000;
            clock_.advance(next - clock_.msOfDay());
            if (next >= 86'400'000)
                return; // the day is over; the caller sets the next one
        }
    }

    std::vector<std::string> eventsOnly() const
    {
        std::vector<std::string> out;
        for (const auto& e : log)
            out.push_back(e.what);
        return out;
    }

private:
    void record(const std::string& what) { log.push_back({what, clock_.msOfDay()}); }

    FakeTimeSource& clock_;
    std::uint32_t speakingUntil_ = 0;
    int nextPicture_ = 0;
};
