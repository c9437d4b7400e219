// SPDX-License-Identifier: GPL-3.0-or-later
// The moves of the log as a CSV file a spreadsheet opens: UTF-8 with a byte-order mark
// (without it some spreadsheets read the Japanese header as another code page), a header
// row, then one row per move, lines ending in CRLF as RFC 4180 has them.
#pragma once
#include "../clock/move_log.h"

#include <string>

std::string MoveLogCsv(const MoveLog& log);
