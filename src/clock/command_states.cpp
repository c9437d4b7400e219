// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_states.h"

CommandStates CommandsFor(GamePhase phase, bool paused, bool afterReplay)
{
    CommandStates c;
    // The files and the settings are for a clock that stands still by the players' will:
    // a game not started, a pause, a game ended. A running clock and a time over the
    // players have not yet decided on keep them out.
    const bool stoppedByPlayers =
        phase == GamePhase::Ready || phase == GamePhase::Ended || phase == GamePhase::Paused ||
        (phase == GamePhase::TimeOver && paused);
    c.config = stoppedByPlayers;
    c.saveData = stoppedByPlayers;
    c.loadData = stoppedByPlayers;
    // A replay needs a game that has begun, or one just replayed.
    c.sennichite = stoppedByPlayers && (phase != GamePhase::Ready || afterReplay);
    // Pause and resume need a game under way.
    c.stopTimer = phase == GamePhase::Running || phase == GamePhase::Paused || phase == GamePhase::TimeOver;
    // The arbiter corrects a clock that is stopped in the middle of a game.
    c.correction = phase == GamePhase::Paused || phase == GamePhase::TimeOver;
    return c;
}
