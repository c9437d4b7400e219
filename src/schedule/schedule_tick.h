// SPDX-License-Identifier: GPL-3.0-or-later
// One tick of the wall clock: the day and night pictures, the date line, and the
// timetable that starts, interrupts and resumes the game at set times of day. The window
// supplies the clock's operations through ScheduleHost; tests supply a fake.
#pragma once
#include <functional>
#include "clock/game_fields.h"
#include "clock/time_source.h"

#include <string>

inline constexpr const char* kScheduledStartSpeech = "ていこくに/なりました。たいきょくを/かいしします。";
inline constexpr const char* kScheduledStopSpeech = "ていこくに/なりました。たいきょくを/ちゅうだんします。";
inline constexpr const char* kScheduledRestartSpeech = "ていこくに/なりました。たいきょくを/さいかいします。";

class ScheduleHost {
public:
    virtual ~ScheduleHost() = default;

    virtual GameFields& game() = 0;
    // Asked afresh before every check: a wait for silence lets the time move on.
    virtual LocalDateTime now() = 0;
    virtual bool gameTimerRunning() = 0;

    virtual int backPictureMode() = 0;
    virtual void setBackPictureMode(int mode) = 0;
    // 0 or 1, drawn at random for every picture.
    virtual int pictureNumber() = 0;
    // `file` lies below the program folder, e.g. "Data/Blue0.png".
    virtual void showBackPicture(int side, const std::string& file) = 0;
    virtual void setNowText(const std::string& text) = 0;

    virtual void speak(const std::string& text) = 0;
    virtual bool isSpeaking() = 0;
    // Runs `next` once the voice is silent, with the host as it is then; the clock and the
    // date line go on meanwhile, and anything may have happened to the game by then.
    virtual void afterSilence(std::function<void(ScheduleHost&)> next) = 0;

    // The turn change that starts a game (ChangeTeban).
    virtual void startGame() = 0;
    // Pause or resume (BtnStopTimerClick), called with the wall-clock timer as sender.
    virtual void toggleClock() = 0;
    virtual void hideCountDown() = 0;
    virtual void showCountDown() = 0;
};

// The first part of a tick: picture change and date line. It also runs on its own while
// a tick waits for an announcement to end, so the date line never freezes.
void UpdateWallClock(ScheduleHost& host);

// A whole tick: UpdateWallClock, then with the timetable on the scheduled start, each
// row's interruption and restart, and the countdown.
void WallClockTick(ScheduleHost& host);
