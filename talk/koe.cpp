// SPDX-License-Identifier: GPL-3.0-or-later
// The entry points of libkoe.so. A handle is a key into the table of live engines, so a
// stale or made-up handle is answered with failure instead of a crash.
#include "koe.h"

#include "engine.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

namespace {

std::mutex table_mutex;
std::map<std::uintptr_t, std::shared_ptr<koe::Engine>>& table()
{
    static std::map<std::uintptr_t, std::shared_ptr<koe::Engine>> engines;
    return engines;
}

// The folder this copy of the library was loaded from: its voice.ini says which voice it is.
std::string own_folder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&own_folder), &info) == 0 || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::shared_ptr<koe::Engine> find(std::uintptr_t handle)
{
    const std::lock_guard lock(table_mutex);
    const auto it = table().find(handle);
    return it == table().end() ? nullptr : it->second;
}

// KOE_LOG names a file that gets one line per accepted text, "seconds<TAB>text" on the
// wall clock, so that what was said can be laid beside what a window showed.
void log_accepted(const char* text)
{
    const char* path = std::getenv("KOE_LOG");
    if (!path || !*path)
        return;
    if (std::FILE* f = std::fopen(path, "a")) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(f, "%lld.%03ld\t%s\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000000, text);
        std::fclose(f);
    }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) std::uintptr_t AquesTalkDa_Create()
{
    try {
        std::string error;
        std::shared_ptr<koe::Engine> engine = koe::Engine::create(own_folder(), error);
        if (!engine)
            return 0;
        const auto handle = reinterpret_cast<std::uintptr_t>(engine.get());
        const std::lock_guard lock(table_mutex);
        table()[handle] = std::move(engine);
        return handle;
    } catch (...) {
        return 0;
    }
}

__attribute__((visibility("default"))) int AquesTalkDa_Play(std::uintptr_t hMe, const char* koe, int iSpeed,
                                                            std::uintptr_t, int, int)
{
    if (!koe)
        return 1;
    try {
        const auto engine = find(hMe);
        const int result = engine ? engine->play(koe, iSpeed) : 1;
        if (result == koe::Engine::play_accepted)
            log_accepted(koe);
        return result;
    } catch (...) {
        return 1;
    }
}

__attribute__((visibility("default"))) void AquesTalkDa_Release(std::uintptr_t hMe)
{
    std::shared_ptr<koe::Engine> engine;
    {
        const std::lock_guard lock(table_mutex);
        const auto it = table().find(hMe);
        if (it == table().end())
            return;
        engine = std::move(it->second);
        table().erase(it);
    }
    engine.reset();  // stops the speech and joins the engine's threads
}

__attribute__((visibility("default"))) int AquesTalkDa_IsPlay(std::uintptr_t hMe)
{
    const auto engine = find(hMe);
    return engine && engine->is_playing() ? 1 : 0;
}

__attribute__((visibility("default"))) int Koe_SilenceSignal(std::uintptr_t hMe)
{
    const auto engine = find(hMe);
    return engine ? engine->silence_signal() : -1;
}

__attribute__((visibility("default"))) void Koe_SetSampleTap(std::uintptr_t hMe, KoeSampleTap tap, void* user)
{
    if (const auto engine = find(hMe))
        engine->set_tap(tap, user);
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&AquesTalkDa_Create), KoeCreateFn>);
static_assert(std::is_same_v<decltype(&AquesTalkDa_Play), KoePlayFn>);
static_assert(std::is_same_v<decltype(&AquesTalkDa_Release), KoeReleaseFn>);
static_assert(std::is_same_v<decltype(&AquesTalkDa_IsPlay), KoeIsPlayFn>);
static_assert(std::is_same_v<decltype(&Koe_SilenceSignal), KoeSilenceSignalFn>);
static_assert(std::is_same_v<decltype(&Koe_SetSampleTap), KoeSetSampleTapFn>);
