// SPDX-License-Identifier: GPL-3.0-or-later
// Which of the window's commands can be used, from where the game stands. Every path
// that moves the clock (a press, a pause, a reset, a load, a restore, a time over, a
// correction, a replay) ends by applying this, so a command never keeps the state an
// earlier path left it in.
#pragma once
#include "game_phase.h"

struct CommandStates {
    bool stopTimer = false;  // pause or resume: the stop button and its keys
    bool config = false;     // 設定
    bool saveData = false;   // 現在の対局状態保存
    bool loadData = false;   // 保存された対局状態読み込み
    bool sennichite = false; // 千日手指し直し
    bool correction = false; // 時間の修正
    bool resetClock = true;  // 時計リセット
    friend bool operator==(const CommandStates&, const CommandStates&) = default;
};

// `paused`: the stop button offers to start the clock again (a time over may be paused
// too, and is then handled as a pause). `afterReplay`: the clock is ready because of a
// replay, which a second replay may take back before the first move.
CommandStates CommandsFor(GamePhase phase, bool paused, bool afterReplay);
