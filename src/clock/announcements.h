// SPDX-License-Identifier: GPL-3.0-or-later
// The spoken texts of the clock, in the voice's phonetic notation, and the shown
// texts that go with them.
#pragma once
#include "game_fields.h"

#include <string>

// "せんて、やまださん、": opens every announcement addressed to the side to move.
std::string PlayerCall(const GameFields& g, int side);
// "ご'て/かわぐちさん": names the winner after a loss on time.
std::string WinnerCall(const GameFields& g, int winner);
// An announcement with both players' readings (and their さん) taken out of its calls:
// what is said when the voice refuses a text because of a name.
std::string WithoutPlayerNames(const GameFields& g, const std::string& text);

std::string HoursText(const std::string& call, int hours);
std::string MinutesText(const std::string& call, int minutes);
std::string HoursMinutesText(const std::string& call, int hours, int minutes);
std::string SecondOfMinuteText(int second);
std::string MainTimeSpentText(const std::string& call, int limitTime);
// The same without the instruction, where the limit's first call comes too soon for it.
std::string MainTimeSpentShortText(const std::string& call);
std::string TensOfLimitText(int keikaTime);
std::string LastSecondsText(int count);
std::string WinnerText(int tesu, const std::string& winnerCall);

// 切れ負け and フィッシャー: the seconds left in the last minute, "のこり30びょう。" (at 10
// short enough to end before the next second), then a count down from 9.
std::string SecondsLeftText(int seconds);
std::string CountdownText(int seconds);
// 考慮時間: a unit begins, with how many are left after it ("これが最後" for the last).
std::string KouryoStartText(const std::string& call, int unitNumber, int unitsLeft);
// Said after the end of the main time when units follow the limit.
std::string KouryoLeftText(int unitsLeft);
inline const std::string kTimeOverText = "たいむお'ーばー。";
// The result is said with the time over; an arbiter who lets the game go on takes it back.
inline const std::string kResultWithdrawnText = "ただいまの/はっぴょうは/とりけします。たいきょくを/つづけます。";

inline const std::string kStartText = "たいきょくを/かいしします。";
inline const std::string kPauseText = "たいきょくを/ちゅうだんします。";
inline const std::string kResumeText = "たいきょくを/さいかいします。";

// The result box: "42手で、後手 川口さんの勝ち!!" ("時間切れで、…" before the first move).
std::string ResultMessage(int tesu, const std::string& winnerCaption, bool addSan);
