// SPDX-License-Identifier: GPL-3.0-or-later
// Prints where it finds itself, as ProgramFolder() and ExecutableFile() say, one per line
// and byte for byte: program_folder_test runs copies of it from odd folders.
#include "shell/program_folder.h"

#include <cstdio>

int main()
{
    std::printf("%s\n%s\n", ProgramFolder().c_str(), ExecutableFile().c_str());
    return 0;
}
