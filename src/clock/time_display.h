// SPDX-License-Identifier: GPL-3.0-or-later
// The texts a clock panel shows, built from a side's times.
#pragma once
#include "game_fields.h"

#include <string>

// The most the figures show, 9999:59:59: a used time that goes on counting past it
// (a move left for over a year) stays there rather than growing a digit that no panel
// has room for.
inline constexpr int kMaxShownSeconds = 9999 * 3600 + 59 * 60 + 59;

// "HH:MM:SS" (or "HH:MM" without seconds); hours of 10 and more are written in full.
// Values above kMaxShownSeconds show as kMaxShownSeconds.
std::string FormatHms(int seconds, bool withSeconds);

// The large figures and the used-time line of one side, and whether it plays under the
// per-move limit or has no time left (red panel, no picture). Under the limit the
// figures count the seconds of the limit, or of the unit of 考慮時間 in use, and the
// line says how many units are left (in 秒読み no line, unless the side has no main time).
struct PanelTexts {
    bool underLimit = false;
    std::string figures;
    std::string usedLine; // empty: no line
};
// "考慮時間 残り10回", or while a unit is used "考慮1回目 残り9回".
std::string KouryoLine(const GameFields& g, int side);
PanelTexts DrawTimeTexts(const GameFields& g, int side);

// Under the limit the figures are the used seconds in at least three digits: 007, 045, 1234.
std::string LimitFigures(int keikaTime);

// The used-time line a move starts with.
std::string FreshUsedLine(bool wholeMinutes);

// The info panel: "1時間30分" ("なし" for none) and "30秒以内"; the main time keeps to kMaxShownSeconds.
std::string MaxTimeText(int maxTime);
std::string LimitTimeText(int limitTime);

// "先手 山田" with a registered name, "先手" alone without; the replay writes a
// full-width space instead and keeps it with an empty name.
std::string SenGoCaption(int side, const std::string& name);
std::string SenGoReplayCaption(int side, const std::string& name);
