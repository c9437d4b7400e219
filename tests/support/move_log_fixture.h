// SPDX-License-Identifier: GPL-3.0-or-later
// A window test that plays a game of known move lengths on the test clock and opens
// 消費時間 over it.
#pragma once
#include "ui/main_window.h"
#include "ui/move_log_window.h"
#include "window_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <vector>

class MoveLogFixture : public WindowFixture {
protected:
    // Starts the game and plays `seconds.size()` moves, each taking its seconds.
    TFormMain& play(const std::vector<int>& seconds)
    {
        TFormMain& w = shown();
        w.ChangeTeban();
        for (int s : seconds) {
            for (int i = 0; i < s; ++i) {
                time.advance(1000);
                w.GameTick();
            }
            w.ChangeTeban();
        }
        return w;
    }

    TFormMoveLog& openLog(TFormMain& w)
    {
        w.MenuMoveLog->trigger();
        QCoreApplication::processEvents();
        EXPECT_NE(w.FormMoveLog, nullptr);
        return *w.FormMoveLog;
    }
};
