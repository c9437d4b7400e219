// SPDX-License-Identifier: GPL-3.0-or-later
// One description of the game as others see it: the live pages, /state and anything
// else outside the window. Built from the game fields and the few facts only the window
// knows (its title, the captions it shows, whether the clock is paused), with the same
// rules the window draws with, so the two can never disagree.
#pragma once
#include "game_fields.h"
#include "game_phase.h"

#include <array>
#include <string>

// What only the window knows.
struct WindowFacts {
    std::string title;                   // the game's title (the window caption)
    std::array<std::string, 2> captions; // "先手 山田" as the panels show it
    bool paused = false;                 // the stop button reads 時計スタート
    bool senteOnLeft = true;             // the panels stand as the players sit; swapped, 後手 is on the left
};

struct SideView {
    std::string caption;  // "先手 山田"
    std::string figures;  // "00:59:59", "007"
    std::string usedLine; // "今回消費 00:00:01", empty when the panel shows none
    bool underLimit = false;
    bool toMove = false;
    Rgb panel;   // the panel's colour: main time or under the limit
    Rgb numbers; // the figures' colour: highlight for the side to move, silver otherwise
    int unitsLeft = -1; // 考慮時間: the units the side has left; -1 in the other modes
};

struct GameView {
    std::string title;
    GamePhase phase = GamePhase::Ready;
    int teban = kNoSide;
    int tesu = 0;
    TimeControl mode = TimeControl::Byoyomi;
    bool wholeMinutes = false;
    std::string mainTime;       // "1時間00分", or "1時間00分/0時間30分" for different times
    std::string controlCaption; // "消費後1手"
    std::string controlValue;   // "30秒以内"
    std::string controlText;    // one line for an overlay: "持ち時間1時間 秒読み30秒"
    std::array<SideView, 2> sides;
    bool senteOnLeft = true; // the pages place the sides as the window does
};

GameView MakeGameView(const GameFields& g, const WindowFacts& facts);

// Stable names for other programs: "ready", "running", ...; "byoyomi", "kiremake", ...
const char* PhaseName(GamePhase phase);
const char* ModeName(TimeControl mode);

// The view as one line of JSON (UTF-8), the text /state serves and the pages receive.
std::string GameViewJson(const GameView& view);
