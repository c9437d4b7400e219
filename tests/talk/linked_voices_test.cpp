// SPDX-License-Identifier: GPL-3.0-or-later
// The installed layout: the voice library once in the program folder, and each voice folder
// holding its voice.ini and a link to it. The clock holds one voice at a time and unloads it
// before loading the next; each folder must then speak with its own description, not with
// that of the folder the library was first loaded from.
#include "../support/process_temp_path.h"
#include "koe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <dlfcn.h>

namespace fs = std::filesystem;

namespace {

// Loads `library`, creates an engine and releases it again; whether an engine came.
bool CreatesAnEngine(const fs::path& library)
{
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    const auto create = reinterpret_cast<KoeCreateFn>(dlsym(handle, "AquesTalkDa_Create"));
    const auto release = reinterpret_cast<KoeReleaseFn>(dlsym(handle, "AquesTalkDa_Release"));
    const std::uintptr_t engine = create && release ? create() : 0;
    if (engine)
        release(engine);
    dlclose(handle);
    return engine != 0;
}

TEST(LinkedVoices, EachFolderSpeaksWithItsOwnDescriptionWhenLoadedInTurn)
{
    setenv("KOE_SOUND", "silent", 1);
    const fs::path program = ProcessTempPath("linked_voices");
    fs::remove_all(program);
    fs::create_directories(program);
    fs::copy_file(fs::path(KURENAI_DIR) / "f1" / "libkoe.so", program / "libkoe.so");
    for (const char* voice : {"speaks", "no_data"}) {
        fs::create_directories(program / voice);
        fs::create_symlink("../libkoe.so", program / voice / "libkoe.so");
    }
    // A voice whose data is on this machine (the one the build folder's 女声1 uses) and one
    // whose data is not.
    fs::copy_file(fs::path(KURENAI_DIR) / "f1" / "voice.ini", program / "speaks" / "voice.ini");
    std::ofstream(program / "no_data" / "voice.ini") << "engine=mbrola\ndatabase=/nonexistent/jp2/jp2\nphones=jp2\n";

    const struct {
        const char* folder;
        bool engine;
    } turns[] = {{"speaks", true}, {"no_data", false}, {"speaks", true}, {"no_data", false}, {"no_data", false},
                 {"speaks", true}};
    for (const auto& turn : turns)
        EXPECT_EQ(CreatesAnEngine(program / turn.folder / "libkoe.so"), turn.engine) << turn.folder;
    fs::remove_all(program);
}

} // namespace
