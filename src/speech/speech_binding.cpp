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
    Release();
}

void SpeechBinding::ReleaseEngine()
{
    if (engine_ != 0) {
        release_(engine_);
        engine_ = 0;
    }
}

void SpeechBinding::Unload()
{
    if (library_) {
        dlclose(library_);
        library_ = nullptr;
    }
    play_ = nullptr;
    release_ = nullptr;
    create_ = nullptr;
    isPlay_ = nullptr;
    silenceSignal_ = nullptr;
    setSampleTap_ = nullptr;
}

void SpeechBinding::Release()
{
    ReleaseEngine();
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

bool SpeechBinding::Load(const std::string& libraryPath)
{
    ReleaseEngine();
    Unload();

    if (libraryPath.empty())
        return false;
    // RTLD_LOCAL keeps two copies of the library (two voices) apart in one process.
    library_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        return false;

    if (!Resolve(library_, "AquesTalkDa_Create", create_) ||
        !Resolve(library_, "AquesTalkDa_Play", play_) ||
        !Resolve(library_, "AquesTalkDa_Release", release_) ||
        !Resolve(library_, "AquesTalkDa_IsPlay", isPlay_))
        return false;
    // A library without it is still a voice; the wait for silence then asks IsPlay.
    Resolve(library_, "Koe_SilenceSignal", silenceSignal_);
    Resolve(library_, "Koe_SetSampleTap", setSampleTap_);

    engine_ = create_();
    if (engine_ != 0 && setSampleTap_ && tap_)
        setSampleTap_(engine_, tap_, tapUser_);
    return engine_ != 0;
}

void SpeechBinding::SetSampleTap(KoeSampleTap tap, void* user)
{
    tap_ = tap;
    tapUser_ = user;
    if (engine_ != 0 && setSampleTap_)
        setSampleTap_(engine_, tap_, tapUser_);
}

bool SpeechBinding::Speak(const std::string& text)
{
    if (engine_ == 0) {
        if (log_)
            log_->Write(text, SpeechOutcome::NoVoice);
        return true;
    }
    const bool taken = play_(engine_, text.c_str(), kNormalSpeed, 0, 0, 0) == 0;
    if (log_)
        log_->Write(text, taken ? SpeechOutcome::Taken : SpeechOutcome::Refused);
    return taken;
}

bool SpeechBinding::IsSpeaking() const
{
    return engine_ != 0 && isPlay_(engine_) == 1;
}

int SpeechBinding::SilenceSignal() const
{
    if (engine_ == 0 || !silenceSignal_)
        return -1;
    return silenceSignal_(engine_);
}
