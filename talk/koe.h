// SPDX-License-Identifier: GPL-3.0-or-later
// The entry points of a voice library (libkoe.so), resolved by name at run time.
// Plain C linkage so the library loads into any process.
#pragma once
#include <cstdint>

extern "C" {
// A new engine for the voice in the library's own folder; 0 when it cannot be made.
using KoeCreateFn = std::uintptr_t (*)();
// Starts speaking the UTF-8 phonetic text in the background. 0 = accepted; 1 = refused; 2 = not
// started because the text before it, once accepted, failed while it was being synthesized (that
// failure is written to stderr as well, and reported once). The last three arguments are
// unused and kept only so that every voice library keeps one calling convention: pass 0.
using KoePlayFn = int (*)(std::uintptr_t engine, const char* koe, int speed, std::uintptr_t, int, int);
// Stops any speech and frees the engine.
using KoeReleaseFn = void (*)(std::uintptr_t hMe);
// 1 while speaking (from an accepted Play to its last sample), 0 otherwise.
using KoeIsPlayFn = int (*)(std::uintptr_t hMe);
// Optional, this library's own: a descriptor that becomes readable (poll) each time the engine
// falls silent; reading 8 bytes from it clears it. It belongs to the engine and closes with
// Release. -1 when the engine has none. A caller without it asks IsPlay instead.
using KoeSilenceSignalFn = int (*)(std::uintptr_t hMe);
// Optional, this library's own: what the engine plays, handed to `tap` on the engine's own
// thread as it goes to the sound device: event 0 before a text's first samples (with the
// rate, and in `count` the milliseconds until the device plays them: what it still holds),
// 1 with each block of samples (mono, 16 bits), 2 after its last. `tap` returns at
// once; a null `tap` ends the handing. Each call is over before Koe_SetSampleTap returns
// with another tap, so `user` may go once it has been replaced.
using KoeSampleTap = void (*)(void* user, int event, const std::int16_t* samples, int count, int rate);
using KoeSetSampleTapFn = void (*)(std::uintptr_t hMe, KoeSampleTap tap, void* user);
}
