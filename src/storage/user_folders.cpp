// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_folders.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// XDG folders are absolute by definition: an empty or relative value counts as unset.
fs::path BaseFolder(const EnvironmentLookup& environment, const char* variable, const fs::path& homeRelative)
{
    const char* value = environment(variable);
    if (value && *value && fs::path(value).is_absolute())
        return fs::path(value);
    const char* home = environment("HOME");
    if (home && *home && fs::path(home).is_absolute())
        return fs::path(home) / homeRelative;
    return {};
}

} // namespace

bool FolderIsWritable(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    // access() answers for the real user; this program is never set-uid.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool IsPackageFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::path real = fs::weakly_canonical(folder, ec);
    if (ec)
        real = folder.lexically_normal();
    const auto under = [&real](const fs::path& base) {
        const auto [end, _] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
        return end == base.end();
    };
    return under("/usr") && !under("/usr/local");
}

StorageFolders ChooseStorageFolders(const fs::path& programFolder, bool programFolderWritable,
                                    const EnvironmentLookup& environment)
{
    if (programFolderWritable)
        return {programFolder, programFolder};
    const fs::path config = BaseFolder(environment, "XDG_CONFIG_HOME", ".config");
    const fs::path data = BaseFolder(environment, "XDG_DATA_HOME", fs::path(".local") / "share");
    return {config.empty() ? programFolder : config / kUserFolderName,
            data.empty() ? programFolder : data / kUserFolderName};
}

StorageFolders StorageFoldersFor(const fs::path& programFolder)
{
    return ChooseStorageFolders(programFolder, FolderIsWritable(programFolder) && !IsPackageFolder(programFolder),
                                [](const char* name) -> const char* { return std::getenv(name); });
}

bool CreateUserFolders(const StorageFolders& folders, const fs::path& programFolder)
{
    bool ok = true;
    for (const fs::path& folder : {folders.config, folders.games}) {
        if (folder == programFolder)
            continue;
        std::error_code ec;
        fs::create_directories(folder, ec);
        ok = ok && fs::is_directory(folder, ec);
    }
    return ok;
}
