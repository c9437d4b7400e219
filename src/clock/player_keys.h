// SPDX-License-Identifier: GPL-3.0-or-later
// One key and one half of the window per player, as on a clock with two buttons: a press
// ends only the move of the player on its side. Plain rules, asked by the window.
#pragma once
#include "game_phase.h"

#include <optional>
#include <string>
#include <string_view>

enum class PanelSide { Left, Right };

// The setting: off, the shared Enter and a click anywhere end the move as always.
struct PlayerKeys {
    bool enabled = false;
    // X keysym names, which tell the left Shift from the right one.
    std::string left = "Shift_L";
    std::string right = "Shift_R";
    // A key held down for a second reads the clock aloud, as F5 does, after the move it ended.
    bool longPressReads = false;
    friend bool operator==(const PlayerKeys&, const PlayerKeys&) = default;
};

enum class PressResult {
    Nothing,   // not this player's press to make
    StartGame, // 後手 starts 先手's clock, as over the board
    EndMove,
};

// The side (kSente or kGote) whose panel stands on `panel`.
int SideOnPanel(PanelSide panel, bool senteOnLeft);

// The rule of the two buttons. `teban` is the side to move while running.
PressResult PlayerPress(PanelSide panel, bool senteOnLeft, GamePhase phase, int teban);

// The half of a window `width` pixels wide that `x` falls in; the middle column belongs
// to the right. Nothing outside the window.
std::optional<PanelSide> HalfOf(int x, int width);

// The side whose key `keyName` is; nothing for any other key. Letter keys match in
// either case, since Shift or Caps Lock change the name the keyboard reports.
std::optional<PanelSide> PanelOfKey(std::string_view keyName, const PlayerKeys& keys);

// The name of an X keysym ("Shift_L", "F13", "KP_Enter", "z"); empty for none.
std::string KeyName(unsigned keysym);
// The keysym of a name, 0 for a name no keyboard has.
unsigned KeySymOf(std::string_view name);

// A name fit to be a player's key: known, and not one the clock or the desktop keeps
// (Return, Space and Tab press and move between buttons; Escape, Pause, the menu key,
// F1, F10, F11 are commands) or a modifier that only changes other keys (Control, Alt,
// Super, the locks). Shift keys are fine: alone they do nothing. The keypad's Enter is
// fine too: foot switches send it, and the shared Enter is off while players have keys.
bool IsUsablePlayerKey(std::string_view name);
