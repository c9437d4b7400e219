// Desktop shortcuts to the program: freedesktop launcher files ("<name>.desktop") that
// start a program from its own folder. Folders are given without a trailing '/'; one
// given with it is taken as well.
#pragma once
#include <string>

// Writes Folder/Name.desktop starting Target in Target's folder, with the emblem
// "Data/emblem.png" of that folder as its icon, and marks it executable. True when the
// whole file was written; a file of that name already there is replaced.
bool CreateShortcut(const std::string& Target, const std::string& Folder, const std::string& Name);

// The program a launcher file starts; empty when the file cannot be read or is not a
// well-formed application launcher.
std::string GetShortcutTarget(const std::string& LinkFile);

// The full path of the first launcher directly in Folder (by name order) whose program
// is Target, comparing with a-z and A-Z taken as equal; empty when there is none.
std::string FindShortcut(const std::string& Target, const std::string& Folder);

// The launcher file CreateShortcut writes for Name into Folder.
std::string ShortcutFile(const std::string& Folder, const std::string& Name);
