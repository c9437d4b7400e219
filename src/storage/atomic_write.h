// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file so that a crash, a full disk or a killed process at any moment leaves
// either the old file or the new one, whole.
#pragma once
#include "file_error.h"
#include "file_reader.h"

#include <filesystem>
#include <functional>
#include <string_view>

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`. Under FollowOwn a symbolic link of the user's is followed: its target is
// replaced, in the target's folder, and the link stays; under NeverFollow the link
// itself is replaced and whatever it pointed to is left alone. Nothing is written when the file is there but is no regular file
// or may not be written by this user; the user's wish that a file stays read-only holds
// even though the folder would allow the rename. An existing file keeps its permissions
// (without set-id bits) and, where allowed, its owner; a new file gets what the umask
// gives. On failure `path` and its target are untouched and no temporary file is left.
// Under FileMode::OwnerOnly the file is readable and writable by its owner alone (0600),
// whatever it was before: for secrets.
enum class FileMode { Keep, OwnerOnly };
// Under Durability::CacheOnly the new file is not flushed before its rename: a crash of
// the program still leaves it whole (the system holds it), but a power cut may leave the
// old one, or an empty one where the system does not order the two.
enum class Durability { Synced, CacheOnly };
FileError WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                              LinkRule rule = LinkRule::FollowOwn, FileMode fileMode = FileMode::Keep,
                              Durability durability = Durability::Synced);
// Flushes a file already written to the disk.
FileError SyncFile(const std::filesystem::path& path);

// Makes an existing file readable and writable by its owner alone.
FileError OwnerOnly(const std::filesystem::path& path);

// Temporary files of writes that were killed before their rename, in `folder`: those
// named "." + a name accepted by `isOurs` + "." + six letters or digits, that are
// regular files and that no running write holds. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isOurs);
