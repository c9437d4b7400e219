// SPDX-License-Identifier: GPL-3.0-or-later
// The one way every file of the program is read: settings, saved games and the recovery
// copy. Errors are returned, never thrown, so a failing disk cannot end the program.
#pragma once
#include "file_error.h"

#include <cstdint>
#include <filesystem>
#include <string>

// Settings and saved games take a few kilobytes; anything near this is no file of ours,
// and reading it whole could take the memory of the machine.
inline constexpr std::uintmax_t kMaxProfileFileBytes = 1024 * 1024;

// How a symbolic link in a file's place is treated.
enum class LinkRule {
    // Followed when the user (or the system) made it: the user may keep their settings
    // elsewhere. A link another user made in a shared folder is refused (ForeignLink), as
    // the kernel's protected links do in sticky folders.
    FollowOwn,
    // The program's own hidden files: a link is never followed. Reading refuses it;
    // writing replaces the link itself.
    NeverFollow,
};

// The bytes of a regular file of at most kMaxProfileFileBytes. Never blocks on a pipe or
// a device in the file's place.
FileError ReadSmallFile(const std::filesystem::path& path, LinkRule rule, std::string& bytes);

// Where `path` leads through symbolic links: the file that a write replaces or creates.
// Fails with LinkLoop for a circle or a chain too long to follow, and with ForeignLink
// for a link owned by neither this user nor root.
FileError FollowLinks(const std::filesystem::path& path, std::filesystem::path& target);
