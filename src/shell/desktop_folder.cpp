// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_folder.h"

std::string ChooseDesktopFolder(const EnvironmentLookup& environment, const std::string& configured)
{
    // A relative value has nothing to be relative to: it is a mistake, not a folder.
    const char* value = environment("XDG_DESKTOP_DIR");
    if (value && value[0] == '/')
        return value;
    return configured;
}
