// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech_binding.h"

#include <array>
#include <dlfcn.h>

std::string VoiceLibraryPath(const std::string& folda, int voiceNo)
{
    static constexpr std::array<const char*, kVoiceCount> folders{"f1", "f2", "m1", "m2", "r1"};
    if (voiceNo < 0 || voiceNo >= kVoiceCount)
        return {};
    return folda + folders[voiceNo] + "/libkoe.so";
}

SpeechBinding::~SpeechBinding()
{
    Release([] {});
}

void SpeechBinding::ReleaseEngine()
{
    if (AquesTalkDaHandle != 0) {
        AquesTalkDa_Release(AquesTalkDaHandle);
        AquesTalkDaHandle = 0;
    }
}

void SpeechBinding::Unload()
{
    if (AquesTalk_DLLHandle) {
        dlclose(AquesTalk_DLLHandle);
        AquesTalk_DLLHandle = nullptr;
    }
    AquesTalkDa_Play = nullptr;
    AquesTalkDa_Release = nullptr;
    AquesTalkDa_Create = nullptr;
    AquesTalkDa_IsPlay = nullptr;
    Koe_SilenceSignal = nullptr;
    Koe_SetSampleTap = nullptr;
}

void SpeechBinding::Release(const Pump& pump)
{
    ReleaseEngine();
    pump();
    Unload();
}

namespace {

template <typename Entry>
bool Resolve(void* library, const char* name, Entry& entry)
{
    entry = reinterpret_cast<Entry>(dlsym(library, name));
    return entry != nullptr;
}

} // namespace

bool SpeechBinding::Load(const std::string& libraryPath, const Pump& pump)
{
    ReleaseEngine();
    pump();
    Unload();
    pump();

    if (libraryPath.empty())
        return false;
    // RTLD_LOCAL keeps two copies of the library (two voices) apart in one process.
    AquesTalk_DLLHandle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!AquesTalk_DLLHandle)
        return false;

    if (!Resolve(AquesTalk_DLLHandle, "AquesTalkDa_Create", AquesTalkDa_Create) ||
        !Resolve(AquesTalk_DLLHandle, "AquesTalkDa_Play", AquesTalkDa_Play) ||
        !Resolve(AquesTalk_DLLHandle, "AquesTalkDa_Release", AquesTalkDa_Release) ||
        !Resolve(AquesTalk_DLLHandle, "AquesTalkDa_IsPlay", AquesTalkDa_IsPlay))
        return false;
    // A library without it is still a voice; the wait for silence then asks IsPlay.
    Resolve(AquesTalk_DLLHandle, "Koe_SilenceSignal", Koe_SilenceSignal);
    Resolve(AquesTalk_DLLHandle, "Koe_SetSampleTap", Koe_SetSampleTap);

    AquesTalkDaHandle = AquesTalkDa_Create();
    if (AquesTalkDaHandle != 0 && Koe_SetSampleTap && tap_)
        Koe_SetSampleTap(AquesTalkDaHandle, tap_, tapUser_);
    return AquesTalkDaHandle != 0;
}

void SpeechBinding::SetSampleTap(TKoe_SampleTap tap, void* user)
{
    tap_ = tap;
    tapUser_ = user;
    if (AquesTalkDaHandle != 0 && Koe_SetSampleTap)
        Koe_SetSampleTap(AquesTalkDaHandle, tap_, tapUser_);
}

bool SpeechBinding::Speak(const std::string& text)
{
    if (AquesTalkDaHandle == 0)
        return true;
    return AquesTalkDa_Play(AquesTalkDaHandle, text.c_str(), kNormalSpeed, 0, 0, 0) == 0;
}

bool SpeechBinding::IsSpeaking() const
{
    return AquesTalkDaHandle != 0 && AquesTalkDa_IsPlay(AquesTalkDaHandle) == 1;
}

int SpeechBinding::SilenceSignal() const
{
    if (AquesTalkDaHandle == 0 || !Koe_SilenceSignal)
        return -1;
    return Koe_SilenceSignal(AquesTalkDaHandle);
}
