// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a voice library (libkoe.so in a voice folder) at run time and talks to it
// through its four entry points. No window code here. The engine's thread has ended when
// its release returns, so the library can be unloaded at once.
#pragma once
#include "../../talk/koe.h"
#include "speech_log.h"

#include <cstdint>
#include <string>

inline constexpr int kVoiceCount = 5;

// The library of voice `voiceNo` below the program folder `folda` (which ends in '/'),
// or an empty string when the number names no voice.
std::string VoiceLibraryPath(const std::string& folda, int voiceNo);

class SpeechBinding {
public:
    SpeechBinding() = default;
    SpeechBinding(const SpeechBinding&) = delete;
    SpeechBinding& operator=(const SpeechBinding&) = delete;
    ~SpeechBinding();

    // Releases whatever is loaded, then loads `libraryPath` and creates an engine.
    // False when there is no engine afterwards (no library, a missing entry point or a
    // failed creation); a library without all entry points stays loaded, engine-less.
    bool Load(const std::string& libraryPath);

    // Hands a UTF-8 phonetic text to the engine. True when accepted, or when there is
    // no engine (nothing to do); false when the engine refused it. Each text and its
    // outcome go to the speech log, if there is one.
    bool Speak(const std::string& text);
    // The log every later Speak writes to (nullptr: none); it must outlive the binding.
    void SetLog(SpeechLog* log) { log_ = log; }

    // True while the engine is still speaking; an absent engine is silent.
    bool IsSpeaking() const;

    // The engine's own signal that it has fallen silent: a descriptor that poll() finds
    // readable then (read 8 bytes to clear it), valid until the engine is released; -1 when
    // the library offers none, and IsSpeaking must be asked again instead.
    int SilenceSignal() const;

    // Who else hears what the engine plays (see KoeSampleTap); kept for every engine
    // loaded from now on. A library without the entry point has nobody else hear it.
    void SetSampleTap(KoeSampleTap tap, void* user);

    // Releases the engine before its library is unloaded.
    void Release();

    bool HasEngine() const { return engine_ != 0; }
    bool HasLibrary() const { return library_ != nullptr; }
    // The engine's handle (0: none); a new engine has a new one.
    std::uintptr_t EngineHandle() const { return engine_; }

private:
    void* library_ = nullptr;
    KoePlayFn play_ = nullptr;
    KoeReleaseFn release_ = nullptr;
    KoeCreateFn create_ = nullptr;
    KoeIsPlayFn isPlay_ = nullptr;
    KoeSilenceSignalFn silenceSignal_ = nullptr; // optional
    KoeSetSampleTapFn setSampleTap_ = nullptr;   // optional
    std::uintptr_t engine_ = 0;
    SpeechLog* log_ = nullptr;
    KoeSampleTap tap_ = nullptr;
    void* tapUser_ = nullptr;
    void ReleaseEngine();
    void Unload();
};

inline constexpr int kNormalSpeed = 110;
