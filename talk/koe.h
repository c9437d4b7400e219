// SPDX-License-Identifier: GPL-3.0-or-later
// The entry points of a voice library (libkoe.so), resolved by name at run time.
// Plain C linkage so the library loads into any process.
#pragma once
#include <cstdint>

extern "C" {
// A new engine for the voice in the library's own folder; 0 when it cannot be made.
using TAquesTalkDa_Create = std::uintptr_t (*)();
// Starts speaking the UTF-8 phonetic text in the background. 0 = accepted; 1 = refused; 2 = not
// started because the text before it, once accepted, failed while it was being synthesized (that
// failure is written to stderr as well, and reported once).
using TAquesTalkDa_Play = int (*)(std::uintptr_t hMe, const char* koe, int iSpeed,
                                  std::uintptr_t hWnd, int msg, int dwUser);
// Stops any speech and frees the engine.
using TAquesTalkDa_Release = void (*)(std::uintptr_t hMe);
// 1 while speaking (from an accepted Play to its last sample), 0 otherwise.
using TAquesTalkDa_IsPlay = int (*)(std::uintptr_t hMe);
// Optional, this library's own: a descriptor that becomes readable (poll) each time the engine
// falls silent; reading 8 bytes from it clears it. It belongs to the engine and closes with
// Release. -1 when the engine has none. A caller without it asks IsPlay instead.
using TKoe_SilenceSignal = int (*)(std::uintptr_t hMe);
}
