// SPDX-License-Identifier: GPL-3.0-or-later
// The folder of saved games beside the executable, and the name proposed for a new one.
#pragma once
#include "../clock/time_source.h"

#include <filesystem>
#include <string>

inline constexpr const char* kGameFolderName = "TaikyokuData";

// "TaikyokuData_" + yyyymmddhhnn + ".ini", for example TaikyokuData_201711091305.ini.
std::string ProposedGameFileName(const LocalDateTime& now);

enum class LegacyFileMove {
    NoLegacyFile, // no "Data.ini" beside the executable
    Moved,        // now "TaikyokuData/OldData.ini"
    TargetExists, // "TaikyokuData/OldData.ini" was already there: both stay
    Failed,       // the folder is not writable or the move failed otherwise
};

// Start-up: creates `folda`/TaikyokuData when missing and moves a legacy "Data.ini"
// into it as "OldData.ini". `folda` is the program folder.
LegacyFileMove PrepareGameFolder(const std::filesystem::path& folda);
