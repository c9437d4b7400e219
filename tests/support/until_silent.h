// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the event loop until the clock's voice has fallen silent, as the clock itself
// learns it: through the controller's continuation, woken by the voice's own signal.
#pragma once
#include "game/game_controller.h"

#include <QCoreApplication>
#include <QEventLoop>

inline void RunUntilSilent(GameController& game)
{
    bool silent = false;
    game.WhenSilent([&silent] { silent = true; });
    while (!silent)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
