// SPDX-License-Identifier: GPL-3.0-or-later
// The program finds its own folder by the bytes the file system names it by: a copy of a
// small probe program is run from folders named in various ways and must name them back
// exactly.
#include "shell/program_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#ifndef PROGRAM_FOLDER_PROBE
#error "PROGRAM_FOLDER_PROBE must name the built probe program"
#endif

namespace fs = std::filesystem;

namespace {

// What the probe at `program` prints: its folder, then its own file.
std::string RunProbe(const fs::path& program)
{
    // No quote in any of the test's paths, so single quotes keep every byte.
    FILE* out = ::popen(("'" + program.native() + "'").c_str(), "r");
    if (!out)
        return {};
    std::string text;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, n);
    ::pclose(out);
    return text;
}

TEST(ProgramFolder, IsTheExecutablesFolderByteForByte)
{
    std::string pattern = (fs::temp_directory_path() / "kurenai-folder-XXXXXX").native();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path top = pattern;

    struct Case {
        const char* what;
        fs::path folder;
        bool throughLink; // started by a symbolic link from `top`
    };
    const Case cases[] = {
        {"plain ASCII", top / "kurenai", false},
        {"UTF-8 with a space", top / "将棋 時計", false},
        {"Shift_JIS bytes, no UTF-8", top / "\x8f\xab\x8a\xfb", false},
        {"Shift_JIS bytes, a folder below it", top / "\x8f\xab\x8a\xfb" / "Data", false},
        {"Shift_JIS bytes, started by a link elsewhere", top / "\x8a\xfb", true},
    };
    for (const Case& c : cases) {
        fs::create_directories(c.folder);
        const fs::path program = c.folder / "probe";
        fs::copy_file(PROGRAM_FOLDER_PROBE, program, fs::copy_options::overwrite_existing);
        fs::path started = program;
        if (c.throughLink) {
            started = top / "link";
            fs::remove(started);
            fs::create_symlink(program, started);
        }
        // The link is resolved: the program's files lie beside the program, not the link.
        EXPECT_EQ(RunProbe(started), c.folder.native() + "\n" + program.native() + "\n") << c.what;
    }
    fs::remove_all(top);
}

} // namespace
