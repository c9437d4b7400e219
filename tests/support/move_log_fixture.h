// SPDX-License-Identifier: GPL-3.0-or-later
// A window test that plays a game of known move lengths on the test clock and opens
// 消費時間 over it.
#pragma once
#include "clock_driver.h"
#include "ui/move_log_window.h"
#include "window_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <vector>

class MoveLogFixture : public WindowFixture {
protected:
    // Starts the game and plays `seconds.size()` moves, each taking its seconds.
    ClockDriver play(const std::vector<int>& seconds)
    {
        const ClockDriver w = shown();
        w.press();
        for (int s : seconds) {
            for (int i = 0; i < s; ++i) {
                time.advance(1000);
                w.tick();
            }
            w.press();
        }
        return w;
    }

    TFormMoveLog& openLog(const ClockDriver& w)
    {
        w.trigger(Command::MoveLog);
        QCoreApplication::processEvents();
        EXPECT_NE(w.moveLogWindow(), nullptr);
        return *w.moveLogWindow();
    }
};
