// SPDX-License-Identifier: GPL-3.0-or-later
// The move log in a saved game and in the recovery copy: a section "MoveLog" of its own,
// one key per entry ("0", "1", ... in the order of the game), each value a line of
// comma-separated fields:
//   kind,side,tesu,used,nokori0,nokori1,kouryoUsed,increment,at[,changes]
// for example "Move,0,1,12,3588,3600,0,0,2026/12/15 19:30:12". A correction ends with
// its changes, "Nokori0:1200>1500;Tesu:5>4;Teban:0>1". A file without the section has an empty
// log; a line that does not read whole is left out and the others stay.
#pragma once
#include "../clock/move_log.h"
#include "profile_file.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kMoveLogSection = "MoveLog";

std::string MoveLogLine(const LogEntry& entry);
std::optional<LogEntry> ParseMoveLogLine(std::string_view line);

// Replaces the section whole: a longer log saved earlier in the same file leaves nothing.
void WriteMoveLog(ProfileFile& file, const MoveLog& log);
MoveLog ReadMoveLog(const ProfileFile& file);
