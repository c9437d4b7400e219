// SPDX-License-Identifier: GPL-3.0-or-later
// The clock for players who cannot see it: read aloud on request in the clock's own voice
// (the texts are in clock/clock_reading.h), never over the clock's own calls.
#include "main_window.h"

#include "../clock/clock_reading.h"
#include "bevel_label.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Seconds a whole reading takes at the clock's speed, and the part for the side to move.
constexpr int kReadingSeconds = 8;
constexpr int kShortReadingSeconds = 3;

} // namespace

QString TFormMain::PanelReading(int side) const
{
    // In the order the panel shows them: "先手 山田、手番、00:59:58、今回消費 00:00:02".
    QStringList parts{LblSenGo[side]->text()};
    if (Teban == side)
        parts << QStringLiteral("手番") << LblTesu->text();
    parts << LblTime[side]->text();
    if (LblKeikaTime[side]->isVisible())
        parts << LblKeikaTime[side]->text();
    return parts.join(QStringLiteral("、"));
}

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
