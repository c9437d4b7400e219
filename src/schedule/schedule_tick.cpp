// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule_tick.h"

#include "timetable.h"
#include "wall_clock.h"

namespace {

bool IsReady(ScheduleHost& host)
{
    const GameFields& g = host.game();
    return g.Teban == kNoSide && !host.gameTimerRunning() && g.IsTurnEnable;
}

bool IsRunning(ScheduleHost& host)
{
    return host.gameTimerRunning() && host.game().IsTurnEnable;
}

bool IsPaused(ScheduleHost& host)
{
    return !host.gameTimerRunning() && !host.game().IsTurnEnable;
}

void ScheduledStart(ScheduleHost& host)
{
    const GameFields& g = host.game();
    if (!IsScheduledTimeDue(g.TaikyokuStartTime, host.now()) || !IsReady(host))
        return;
    host.speak(kScheduledStartSpeech);
    host.afterSilence([](ScheduleHost& now) {
        // A press during the announcement may already have started the game; a second
        // turn change would hand the first move to gote.
        if (!IsReady(now))
            return;
        GameFields& game = now.game();
        game.IsTaikyokuStartByTimer = true;
        now.startGame();
        game.IsTaikyokuStartByTimer = false;
    });
}

void ScheduledStop(ScheduleHost& host, int row)
{
    if (!IsScheduledTimeDue(host.game().TaikyokuStopTime[row], host.now()) || !IsRunning(host))
        return;
    host.speak(kScheduledStopSpeech);
    host.toggleClock();
    host.hideCountDown();
}

void ScheduledRestart(ScheduleHost& host, int row)
{
    if (!IsScheduledTimeDue(host.game().TaikyokuRestartTime[row], host.now()) || !IsPaused(host))
        return;
    host.hideCountDown();
    host.speak(kScheduledRestartSpeech);
    host.afterSilence([](ScheduleHost& now) {
        // Resumed by hand during the announcement: the toggle would pause it again.
        if (IsPaused(now))
            now.toggleClock();
    });
}

} // namespace

void UpdateWallClock(ScheduleHost& host)
{
    const LocalDateTime now = host.now();
    if (const auto mode = PictureModeChange(now.hour, host.backPictureMode())) {
        host.setBackPictureMode(*mode);
        for (int side : {kSente, kGote}) {
            // A side under the per-move limit shows no picture; it keeps the old one.
            if (host.game().NokoriTime[side] > 0)
                host.showBackPicture(side, BackPictureFile(*mode, host.pictureNumber()));
        }
    }
    host.setNowText(NowLabelText(now));
}

void WallClockTick(ScheduleHost& host)
{
    UpdateWallClock(host);
    if (!host.game().IsSetTaikyokuTime)
        return;
    ScheduledStart(host);
    for (int row = 0; row < 3; ++row) {
        ScheduledStop(host, row);
        ScheduledRestart(host, row);
    }
    // Counted down only towards a start or a restart: a time over the players go on from
    // stands with its clock stopped, but is not waiting for the timetable.
    const GameFields& g = host.game();
    const bool waiting = g.Teban == kNoSide || !g.IsTurnEnable;
    if (g.IsSetTaikyokuTime && waiting && !host.isSpeaking() && !host.gameTimerRunning() && !g.IsTaikyokuEnd)
        host.showCountDown();
}
