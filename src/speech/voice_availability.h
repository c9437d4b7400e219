// SPDX-License-Identifier: GPL-3.0-or-later
// Which voices this machine can speak with. A voice folder's voice.ini names the data and
// the helper program the voice needs; a distribution installs those from packages of their
// own, some of which are optional (the MBROLA voices are only recommended), so a voice may
// be listed and yet have nothing to speak with.
#pragma once
#include "speech_binding.h"

#include <array>
#include <optional>
#include <string>

struct VoiceState {
    bool installed = true;
    std::string name;     // as voice.ini names it; empty without one
    std::string package;  // the package that brings its data, when voice.ini says
};

using VoiceStates = std::array<VoiceState, kVoiceCount>;

// The state of every voice below the program folder `folda` (ending in '/'). A folder
// without a readable voice.ini counts as installed: nothing says what it needs, and loading
// it tells.
VoiceStates ReadVoiceStates(const std::string& folda);

// The voice to load instead of `wanted` when `wanted` is not installed: the first installed
// voice in the list's order. Nothing when `wanted` is installed, is no voice at all, or no
// voice is installed (loading then reports the missing voice as ever).
std::optional<int> FallbackVoice(const VoiceStates& states, int wanted);

// The one message shown when a voice is replaced by `fallback`, in Japanese.
std::string VoiceFallbackMessage(const VoiceStates& states, int wanted, int fallback);
