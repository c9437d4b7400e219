// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line asks of the clock before any window exists: help, the version,
// the times of a saved game written into a game record, or a run. Qt's own options (-platform, -display, -style…) are left for Qt to take.
#pragma once
#include <string>
#include <vector>

enum class CommandLineAction { Run, Help, Version, MergeTimes, Hall, Unknown };

struct CommandLine {
    CommandLineAction action = CommandLineAction::Run;
    std::string unknown; // the first argument neither we nor Qt understand
    // MergeTimes: the saved game, the record, the copy to write.
    std::vector<std::string> files;
    // Run: the file every text handed to the voice is appended to (--speech-log), or empty.
    std::string speechLog;
};

// `arguments` without the program name.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// The text of --help, ending in a line break.
std::string CommandLineHelp();
