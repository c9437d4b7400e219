// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop shortcuts to the program: freedesktop launcher files ("<name>.desktop") that
// start a program from its own folder. Folders are given without a trailing '/'; one
// given with it is taken as well.
#pragma once
#include <optional>
#include <string>

// How a new launcher takes its name without ever replacing what is there: an exclusive
// rename, a hard link to the finished file, or (last) creating the file under its name.
// Each appears whole except the last; a file system that cannot do one gets the next.
enum class NamingMethod { Rename, Link, Create };

// Writes a launcher starting Target in Target's folder, with the emblem
// "Data/emblem.png" of that folder as its icon, marked executable: Folder/Name.desktop,
// or when that name is taken by anything but a launcher to Target (a file, folder or
// link of the user's) the first free "Name (2).desktop", "Name (3).desktop"... Nothing
// there is replaced or written through. Returns the launcher's path: the new file, or
// a launcher to Target found first at one of those names, left as it is; nothing when
// no launcher could be written. `first` is the naming method to try first.
std::optional<std::string> CreateShortcut(const std::string& Target, const std::string& Folder,
                                          const std::string& Name, NamingMethod first = NamingMethod::Rename);

// The program a launcher file starts; empty when the file cannot be read or is not a
// well-formed application launcher.
std::string GetShortcutTarget(const std::string& LinkFile);

// The full path of the first launcher directly in Folder (by name order) whose program
// is Target, comparing with a-z and A-Z taken as equal; empty when there is none.
std::string FindShortcut(const std::string& Target, const std::string& Folder);

// The names CreateShortcut tries for Name in Folder: copy 1 is Folder/Name.desktop, copy
// n > 1 is Folder/Name (n).desktop.
std::string ShortcutFile(const std::string& Folder, const std::string& Name, int copy = 1);
