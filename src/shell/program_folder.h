// SPDX-License-Identifier: GPL-3.0-or-later
// Where the running program lies. The program finds its pictures, sounds, voices and
// settings beside its executable, and a folder unpacked from an archive may be named in
// any encoding (Shift_JIS from Windows, say). File names on Linux are bytes: these are the
// bytes the kernel gave, never decoded, so every file below the folder can be found again.
#pragma once
#include <filesystem>

// The running executable, links resolved; empty when the system does not tell it.
std::filesystem::path ExecutableFile();

// The folder of ExecutableFile(); the current folder when the system does not tell it.
std::filesystem::path ProgramFolder();
