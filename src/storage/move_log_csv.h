// SPDX-License-Identifier: GPL-3.0-or-later
// The log as a CSV file a spreadsheet opens: UTF-8 with a byte-order mark (without it
// some spreadsheets read the Japanese as another code page), lines ending in CRLF as
// RFC 4180 has them. First the game (title, players, date, time control), a blank line,
// then a header row and one row for every entry of the log: the moves, and between them
// the start, pauses, corrections, the replay, a time over and the result, so that the
// remaining times of one row follow from those of the row before. Durations are h:mm:ss,
// which a spreadsheet reads as a time of hours, minutes and seconds.
#pragma once
#include "../clock/move_log.h"

#include <string>

std::string MoveLogCsv(const MoveLog& log, const GameHeading& heading = {});
