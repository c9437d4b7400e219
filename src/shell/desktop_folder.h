// SPDX-License-Identifier: GPL-3.0-or-later
// Which folder is the user's desktop, where the program's launcher goes.
#pragma once
#include "../storage/user_folders.h"

#include <string>

// $XDG_DESKTOP_DIR when the environment sets it to an absolute path: a session sets it
// to move the desktop for the programs it starts, and it then wins over the user dirs
// file. Otherwise `configured`, the folder that the desktop's own settings (the XDG
// user dirs) name.
std::string ChooseDesktopFolder(const EnvironmentLookup& environment, const std::string& configured);
