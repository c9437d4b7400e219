// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_folder.h"

#include <system_error>

namespace fs = std::filesystem;

fs::path ExecutableFile()
{
    // The kernel's own link, already resolved and as bytes; no text conversion on the way.
    std::error_code ec;
    fs::path file = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : file;
}

fs::path ProgramFolder()
{
    const fs::path file = ExecutableFile();
    if (!file.empty() && file.has_parent_path())
        return file.parent_path();
    std::error_code ec;
    fs::path current = fs::current_path(ec);
    return ec ? fs::path(".") : current;
}
