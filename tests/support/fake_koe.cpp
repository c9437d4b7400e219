// SPDX-License-Identifier: GPL-3.0-or-later
// A voice library for tests. It "speaks" each accepted text for a set number of
// IsPlay polls, or, when told a length in milliseconds, for that long on the monotonic
// clock with a silence signal as the real library has; it records what it was given, and
// extra entry points let a test steer it.
#include "../../talk/koe.h"

#include <chrono>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

struct State {
    std::vector<std::string> texts;
    int pollsPerText = 0;
    int pollsLeft = 0;
    bool refuseNext = false;
    bool failCreate = false;
    int engines = 0;
    int releases = 0;
    bool releasedWhileSpeaking = false;
    int speeds = 0;
    // Speaking by time: each text lasts this long, the signal fires when the last ends.
    int speakingMs = 0;
    std::chrono::steady_clock::time_point speaksUntil{};
    int isPlayCalls = 0;
};

// One timer for the life of the library: a signal stays valid across FakeKoe_Reset.
int SignalFd()
{
    static const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    return fd;
}

void ArmSignal(std::chrono::steady_clock::time_point at)
{
    // steady_clock is CLOCK_MONOTONIC on Linux.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    if (ns <= 0)
        when.it_value.tv_nsec = 1;
    timerfd_settime(SignalFd(), TFD_TIMER_ABSTIME, &when, nullptr);
}

State& S()
{
    static State s;
    return s;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) std::uintptr_t AquesTalkDa_Create()
{
    if (S().failCreate)
        return 0;
    return static_cast<std::uintptr_t>(++S().engines);
}

__attribute__((visibility("default"))) int AquesTalkDa_Play(std::uintptr_t hMe, const char* koe, int iSpeed,
                                                            std::uintptr_t, int, int)
{
    if (hMe == 0 || !koe)
        return 1;
    if (S().refuseNext) {
        S().refuseNext = false;
        return 105;
    }
    S().speeds = iSpeed;
    S().texts.emplace_back(koe);
    S().pollsLeft += S().pollsPerText;
    if (S().speakingMs > 0) {
        const auto now = std::chrono::steady_clock::now();
        S().speaksUntil = std::max(now, S().speaksUntil) + std::chrono::milliseconds(S().speakingMs);
        ArmSignal(S().speaksUntil);
    }
    return 0;
}

__attribute__((visibility("default"))) int Koe_SilenceSignal(std::uintptr_t hMe)
{
    return hMe != 0 && S().speakingMs > 0 ? SignalFd() : -1;
}

__attribute__((visibility("default"))) int AquesTalkDa_IsPlay(std::uintptr_t)
{
    ++S().isPlayCalls;
    if (S().speakingMs > 0)
        return std::chrono::steady_clock::now() < S().speaksUntil ? 1 : 0;
    if (S().pollsLeft > 0) {
        --S().pollsLeft;
        return 1;
    }
    return 0;
}

#ifndef FAKE_KOE_WITHOUT_RELEASE
__attribute__((visibility("default"))) void AquesTalkDa_Release(std::uintptr_t)
{
    ++S().releases;
    if (S().pollsLeft > 0)
        S().releasedWhileSpeaking = true;
    S().pollsLeft = 0;
    if (std::chrono::steady_clock::now() < S().speaksUntil)
        S().releasedWhileSpeaking = true;
    S().speaksUntil = {};
    ArmSignal({});
}
#endif

// --- steering for tests ---
__attribute__((visibility("default"))) void FakeKoe_Reset()
{
    S() = State{};
}
__attribute__((visibility("default"))) void FakeKoe_SetPolls(int polls) { S().pollsPerText = polls; }
__attribute__((visibility("default"))) void FakeKoe_SetSpeakingMs(int ms) { S().speakingMs = ms; }
__attribute__((visibility("default"))) int FakeKoe_IsPlayCalls() { return S().isPlayCalls; }
__attribute__((visibility("default"))) void FakeKoe_RefuseNext() { S().refuseNext = true; }
__attribute__((visibility("default"))) void FakeKoe_FailCreate(bool fail) { S().failCreate = fail; }
__attribute__((visibility("default"))) int FakeKoe_TextCount() { return static_cast<int>(S().texts.size()); }
__attribute__((visibility("default"))) const char* FakeKoe_Text(int i) { return S().texts.at(i).c_str(); }
__attribute__((visibility("default"))) int FakeKoe_Releases() { return S().releases; }
__attribute__((visibility("default"))) int FakeKoe_LastSpeed() { return S().speeds; }
__attribute__((visibility("default"))) bool FakeKoe_ReleasedWhileSpeaking() { return S().releasedWhileSpeaking; }
}
