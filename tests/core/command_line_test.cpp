// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::vector<std::string> arguments;
    CommandLineAction action;
    std::string unknown;
};

TEST(CommandLine, TellsHelpVersionRunAndUnknownApart)
{
    const Case cases[] = {
        {{}, CommandLineAction::Run, ""},
        {{"--help"}, CommandLineAction::Help, ""},
        {{"-h"}, CommandLineAction::Help, ""},
        {{"--version"}, CommandLineAction::Version, ""},
        // Help wins over an unknown option before it, as users type it to learn the options.
        {{"--bogus", "--help"}, CommandLineAction::Help, ""},
        {{"--bogus"}, CommandLineAction::Unknown, "--bogus"},
        {{"-x"}, CommandLineAction::Unknown, "-x"},
        {{"game.ini"}, CommandLineAction::Unknown, "game.ini"},
        {{"--bogus", "--other"}, CommandLineAction::Unknown, "--bogus"},
        // Qt's own options and their values are Qt's.
        {{"-platform", "offscreen"}, CommandLineAction::Run, ""},
        {{"-platform=offscreen"}, CommandLineAction::Run, ""},
        {{"-display", ":3", "-reverse", "-style", "Fusion"}, CommandLineAction::Run, ""},
        // A value that looks like an option is still the value.
        {{"-qwindowtitle", "--help-me"}, CommandLineAction::Run, ""},
        // A Qt option without its value is not understood.
        {{"-platform"}, CommandLineAction::Unknown, "-platform"},
        {{"-platformx"}, CommandLineAction::Unknown, "-platformx"},
        // The times of a saved game into a record: exactly three files.
        {{"--merge-times", "game.ini", "game.kif", "copy.kif"}, CommandLineAction::MergeTimes, ""},
        {{"-platform", "offscreen", "--merge-times", "a", "b", "c"}, CommandLineAction::MergeTimes, ""},
        {{"--merge-times", "game.ini", "game.kif"}, CommandLineAction::Unknown, "--merge-times"},
        {{"--hall"}, CommandLineAction::Hall, ""},
        {{"-platform", "offscreen", "--hall"}, CommandLineAction::Hall, ""},
        {{"--hall", "game.ini"}, CommandLineAction::Unknown, "game.ini"},
        {{"--merge-times", "a", "b", "c", "d"}, CommandLineAction::Unknown, "d"},
        // A log of what is said, beside a run.
        {{"--speech-log", "said.log"}, CommandLineAction::Run, ""},
        {{"--speech-log=said.log", "-platform", "offscreen"}, CommandLineAction::Run, ""},
        {{"--speech-log"}, CommandLineAction::Unknown, "--speech-log"},
        {{"--speech-log="}, CommandLineAction::Unknown, "--speech-log="},
    };
    for (const Case& c : cases) {
        const CommandLine line = ReadCommandLine(c.arguments);
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + ' ';
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.unknown, c.unknown) << shown;
    }
}

TEST(CommandLine, MergeTimesTakesItsThreeFilesInOrder)
{
    const CommandLine line = ReadCommandLine({"--merge-times", "game.ini", "--help.kif", "copy.kif"});
    // A file named like an option is still the file.
    EXPECT_EQ(line.action, CommandLineAction::MergeTimes);
    EXPECT_EQ(line.files, (std::vector<std::string>{"game.ini", "--help.kif", "copy.kif"}));
}

TEST(CommandLine, SpeechLogTakesItsFile)
{
    struct LogCase {
        std::vector<std::string> arguments;
        std::string file;
    };
    const LogCase cases[] = {
        {{}, ""},
        {{"--speech-log", "said.log"}, "said.log"},
        // A file named like an option is still the file.
        {{"--speech-log", "--help"}, "--help"},
        {{"--speech-log=/tmp/a b.log"}, "/tmp/a b.log"},
        {{"--speech-log", "first.log", "--speech-log", "last.log"}, "last.log"},
    };
    for (const LogCase& c : cases) {
        const CommandLine line = ReadCommandLine(c.arguments);
        EXPECT_EQ(line.action, CommandLineAction::Run) << c.file;
        EXPECT_EQ(line.speechLog, c.file);
    }
}

} // namespace
