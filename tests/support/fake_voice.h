// SPDX-License-Identifier: GPL-3.0-or-later
// Steers the test voice library (fake_koe.cpp) that a window under test loads from its
// program folder. Holding the library open here keeps its state alive across the
// window's own loading and unloading.
#pragma once
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <vector>

class FakeVoice {
public:
    explicit FakeVoice(const std::string& libraryPath)
        : handle_(dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle_)
            throw std::runtime_error("cannot open " + libraryPath);
        call<void (*)()>("FakeKoe_Reset")();
    }
    ~FakeVoice() { dlclose(handle_); }
    FakeVoice(const FakeVoice&) = delete;
    FakeVoice& operator=(const FakeVoice&) = delete;

    // Each accepted text keeps the voice busy for this many speaking tests.
    void setPolls(int polls) { call<void (*)(int)>("FakeKoe_SetPolls")(polls); }
    // Each accepted text keeps the voice busy for this long instead, and the voice signals
    // its silence as the real one does.
    void setSpeakingMs(int ms) { call<void (*)(int)>("FakeKoe_SetSpeakingMs")(ms); }
    // How often the window has asked whether the voice is speaking.
    int isPlayCalls() { return call<int (*)()>("FakeKoe_IsPlayCalls")(); }
    void refuseNext() { call<void (*)()>("FakeKoe_RefuseNext")(); }
    void failCreate(bool fail) { call<void (*)(bool)>("FakeKoe_FailCreate")(fail); }
    int releases() { return call<int (*)()>("FakeKoe_Releases")(); }
    int lastSpeed() { return call<int (*)()>("FakeKoe_LastSpeed")(); }
    bool releasedWhileSpeaking() { return call<bool (*)()>("FakeKoe_ReleasedWhileSpeaking")(); }
    std::vector<std::string> texts()
    {
        std::vector<std::string> all;
        const int n = call<int (*)()>("FakeKoe_TextCount")();
        for (int i = 0; i < n; ++i)
            all.emplace_back(call<const char* (*)(int)>("FakeKoe_Text")(i));
        return all;
    }

private:
    template <typename F>
    F call(const char* name)
    {
        void* f = dlsym(handle_, name);
        if (!f)
            throw std::runtime_error(std::string("no ") + name);
        return reinterpret_cast<F>(f);
    }

    void* handle_;
};
