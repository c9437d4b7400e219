// SPDX-License-Identifier: GPL-3.0-or-later
// The clock for players who cannot see it: read aloud on request in the clock's own voice
// (the texts are in clock/clock_reading.h), never over the clock's own calls.
#include "main_window.h"

#include "../clock/clock_reading.h"

#include <QPushButton>
#include <QTimer>

namespace {

// Seconds a whole reading takes at the clock's speed, and the part for the side to move.
constexpr int kReadingSeconds = 8;
constexpr int kShortReadingSeconds = 3;

} // namespace

void TFormMain::ReadClockAloud()
{
    if (IsSpeaking()) {
        // Whatever the voice says now is said to its end; the reading follows it.
        if (!readWhenSilent_) {
            readWhenSilent_ = new QTimer(this);
            readWhenSilent_->setInterval(100);
            connect(readWhenSilent_, &QTimer::timeout, this, [this] {
                if (IsSpeaking())
                    return;
                readWhenSilent_->stop();
                ReadClockAloud();
            });
        }
        readWhenSilent_->start();
        return;
    }
    const GamePhase phase = PhaseNow();
    if (phase != GamePhase::Running) {
        SpeakTime(ClockReadingText(*this, phase));
        return;
    }
    const int nextCall = SecondsToNextCall(*this, kReadingSeconds);
    if (nextCall < 0)
        SpeakTime(ClockReadingText(*this, phase));
    else if (nextCall > kShortReadingSeconds)
        SpeakTime(SideToMoveReadingText(*this));
    // Otherwise the count itself is about to say the time.
}
