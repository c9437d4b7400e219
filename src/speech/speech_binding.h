// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a voice library (libkoe.so in a voice folder) at run time and talks to it
// through its four entry points. No window code here: the caller supplies how to
// process pending events between releasing an engine and unloading its library.
#pragma once
#include "../../talk/koe.h"

#include <cstdint>
#include <functional>
#include <string>

inline constexpr int kVoiceCount = 5;

// The library of voice `voiceNo` below the program folder `folda` (which ends in '/'),
// or an empty string when the number names no voice.
std::string VoiceLibraryPath(const std::string& folda, int voiceNo);

class SpeechBinding {
public:
    using Pump = std::function<void()>;

    SpeechBinding() = default;
    SpeechBinding(const SpeechBinding&) = delete;
    SpeechBinding& operator=(const SpeechBinding&) = delete;
    ~SpeechBinding();

    // Releases whatever is loaded, then loads `libraryPath` and creates an engine.
    // False when there is no engine afterwards (no library, a missing entry point or a
    // failed creation); a library without all entry points stays loaded, engine-less.
    bool Load(const std::string& libraryPath, const Pump& pump);

    // Hands a UTF-8 phonetic text to the engine. True when accepted, or when there is
    // no engine (nothing to do); false when the engine refused it.
    bool Speak(const std::string& text);

    // True while the engine is still speaking; an absent engine is silent.
    bool IsSpeaking() const;

    // The engine's own signal that it has fallen silent: a descriptor that poll() finds
    // readable then (read 8 bytes to clear it), valid until the engine is released; -1 when
    // the library offers none, and IsSpeaking must be asked again instead.
    int SilenceSignal() const;

    // Who else hears what the engine plays (see TKoe_SampleTap); kept for every engine
    // loaded from now on. A library without the entry point has nobody else hear it.
    void SetSampleTap(TKoe_SampleTap tap, void* user);

    // Releases the engine before its library is unloaded.
    void Release(const Pump& pump);

    bool HasEngine() const { return AquesTalkDaHandle != 0; }
    bool HasLibrary() const { return AquesTalk_DLLHandle != nullptr; }

    void* AquesTalk_DLLHandle = nullptr;
    TAquesTalkDa_Play AquesTalkDa_Play = nullptr;
    TAquesTalkDa_Release AquesTalkDa_Release = nullptr;
    TAquesTalkDa_Create AquesTalkDa_Create = nullptr;
    TAquesTalkDa_IsPlay AquesTalkDa_IsPlay = nullptr;
    TKoe_SilenceSignal Koe_SilenceSignal = nullptr; // optional
    TKoe_SetSampleTap Koe_SetSampleTap = nullptr;   // optional
    std::uintptr_t AquesTalkDaHandle = 0;

private:
    TKoe_SampleTap tap_ = nullptr;
    void* tapUser_ = nullptr;
    void ReleaseEngine();
    void Unload();
};

inline constexpr int kNormalSpeed = 110;
