// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a freedesktop launcher (a "desktop entry" file): writing a program's
// path into its Exec line and reading it back, by the quoting rules that desktops
// apply when they start the program.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One argument of an Exec line: double-quoted, with '"', '`', '$' and '\' escaped and
// '%' doubled, so no path can turn into a field code or split into two arguments.
std::string QuoteExecArgument(std::string_view argument);

// A value escaped for a desktop entry line: '\' doubled, line breaks, tabs and carriage
// returns as \n, \t, \r, and a leading blank as \s.
std::string EscapeEntryValue(std::string_view value);

// The reverse of EscapeEntryValue; nothing for an unknown or unfinished escape.
std::optional<std::string> UnescapeEntryValue(std::string_view value);

// The arguments of an unescaped Exec value, as a desktop splits it: "%%" gives '%',
// other field codes are dropped, quoting and backslashes are undone. Nothing for an
// unfinished quote or a lone '%' at the end.
std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec);

// The Exec line, before the value escapes, that starts `program` alone: the quoted
// path, or for a path with '%' a shell that starts it. GLib checks a launcher by
// looking for the program that the line names as written, where a literal '%' stands
// doubled, and then starts the line with the field codes expanded; no spelling of a '%'
// in the first argument passes both (the single one is no field code at all and is
// dropped at the start), so the program goes in a later argument, where only the start
// reads it.
std::string ExecLineFor(std::string_view program);

// The program that the arguments of an Exec line start: the first argument, or the
// program handed to the shell in the form ExecLineFor writes. Nothing for no arguments.
std::optional<std::string> ProgramOfExecArguments(const std::vector<std::string>& args);

// The launcher's text for starting `program` in `workingFolder` with an icon.
std::string DesktopEntryText(std::string_view name, std::string_view program, std::string_view workingFolder,
                             std::string_view icon);

// The keys of the "[Desktop Entry]" group, or nothing when the text has no such group
// first or a line there is neither a comment, a blank nor a key=value pair.
struct DesktopEntryKeys {
    std::string type;
    std::optional<std::string> exec; // still escaped
};
std::optional<DesktopEntryKeys> ReadDesktopEntryKeys(std::string_view text);
