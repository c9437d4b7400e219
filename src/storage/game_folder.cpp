// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_folder.h"

#include <cstdio>
#include <system_error>

std::string ProposedGameFileName(const LocalDateTime& now)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute);
    return std::string("TaikyokuData_") + stamp + ".ini";
}

LegacyFileMove PrepareGameFolder(const std::filesystem::path& folda)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = folda / kGameFolderName;
    // A failure here is not returned at once: with a legacy file present the rename below fails
    // and reports it, and without one the result is still NoLegacyFile.
    fs::create_directories(folder, ec);

    const fs::path legacy = folda / "Data.ini";
    if (!fs::exists(legacy, ec))
        return LegacyFileMove::NoLegacyFile;
    const fs::path target = folder / "OldData.ini";
    // `exists` follows links, so a dangling link looks absent to it; `is_symlink` catches that
    // case before a rename could replace the link.
    if (fs::exists(target, ec) || fs::is_symlink(target, ec))
        return LegacyFileMove::TargetExists;
    fs::rename(legacy, target, ec);
    return ec ? LegacyFileMove::Failed : LegacyFileMove::Moved;
}
