// A voice library for tests. It "speaks" each accepted text for a set number of
// IsPlay polls and records what it was given; extra entry points let a test steer it.
#include "../../talk/koe.h"

#include <cstring>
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
};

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
    return 0;
}

__attribute__((visibility("default"))) int AquesTalkDa_IsPlay(std::uintptr_t)
{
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
}
#endif

// --- steering for tests ---
__attribute__((visibility("default"))) void FakeKoe_Reset()
{
    S() = State{};
}
__attribute__((visibility("default"))) void FakeKoe_SetPolls(int polls) { S().pollsPerText = polls; }
__attribute__((visibility("default"))) void FakeKoe_RefuseNext() { S().refuseNext = true; }
__attribute__((visibility("default"))) void FakeKoe_FailCreate(bool fail) { S().failCreate = fail; }
__attribute__((visibility("default"))) int FakeKoe_TextCount() { return static_cast<int>(S().texts.size()); }
__attribute__((visibility("default"))) const char* FakeKoe_Text(int i) { return S().texts.at(i).c_str(); }
__attribute__((visibility("default"))) int FakeKoe_Releases() { return S().releases; }
__attribute__((visibility("default"))) int FakeKoe_LastSpeed() { return S().speeds; }
__attribute__((visibility("default"))) bool FakeKoe_ReleasedWhileSpeaking() { return S().releasedWhileSpeaking; }
}
