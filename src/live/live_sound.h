// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's voice on the live pages: the voice engine hands each block it plays to
// LiveSoundTap (on the engine's own thread), which passes it on to the live view's
// server; pages that asked for sound (?sound=1) receive it on their push channel, framed
// by the text's start and end. What the messages look like is said in live.js.
#pragma once
#include <QByteArray>

#include <cstdint>
#include <functional>

// The tap the speech binding gives every engine (see KoeSampleTap). It never waits
// for the network: it hands the samples over and returns.
void LiveSoundTap(void* user, int event, const std::int16_t* samples, int count, int rate);

// Where the tap's blocks go, from any thread; an empty sink drops them. Set and cleared
// by the live view; a call under way ends before SetLiveSoundSink returns.
enum class LiveSoundEvent { Start, Samples, End };
using LiveSoundSink = std::function<void(LiveSoundEvent, QByteArray samples, int rate, qint64 wallMs)>;
void SetLiveSoundSink(LiveSoundSink sink);
