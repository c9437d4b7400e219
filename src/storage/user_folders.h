// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings file and the saved games live. A program folder the user can write
// (the build folder, an unpacked copy) keeps them beside the executable, as it always
// did; an installed program's folder belongs to root, so each user then gets their own
// under the freedesktop base directories.
#pragma once
#include <filesystem>
#include <functional>

struct StorageFolders {
    std::filesystem::path config; // holds Config.ini
    std::filesystem::path games;  // holds TaikyokuData/
};

// Reads one environment variable: its value, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The program's own name inside the base directories.
inline constexpr const char* kUserFolderName = "kurenai";

// True when files can be created in `folder` (by this process, with its rights).
bool FolderIsWritable(const std::filesystem::path& folder);

// A folder the package system owns (under /usr, but not the local administrator's
// /usr/local): never written, not even by root, whose rights would allow it.
bool IsPackageFolder(const std::filesystem::path& folder);

// The rule. `programFolder` writable: both are `programFolder`. Otherwise
// $XDG_CONFIG_HOME/kurenai and $XDG_DATA_HOME/kurenai, where an unset, empty or relative
// variable means ~/.config and ~/.local/share. Without a usable HOME there is no user
// folder either, and the program folder stays (saving then reports its error as before).
StorageFolders ChooseStorageFolders(const std::filesystem::path& programFolder, bool programFolderWritable,
                                    const EnvironmentLookup& environment);

// The same for this process: the folder's rights (none for a package folder) and the real environment, asked anew at
// every call so that a folder that has become read-only is noticed.
StorageFolders StorageFoldersFor(const std::filesystem::path& programFolder);

// First use: creates the folders of `folders` that lie outside `programFolder`. Returns
// false when one could not be made; the caller's own write then reports why.
bool CreateUserFolders(const StorageFolders& folders, const std::filesystem::path& programFolder);
