// SPDX-License-Identifier: GPL-3.0-or-later
// The small description beside each copy of the library: which database, pitch, speed, timbre.
#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace koe {

struct VoiceConfig {
    enum class Kind { Mbrola, Hts };
    Kind kind = Kind::Mbrola;
    std::string name;          // shown by kurenai-talk
    std::string package;       // the distribution's package that brings the database
    std::string database;      // MBROLA database or .htsvoice file
    std::string phone_set;     // MBROLA: "jp1", "jp2" or "jp3" style symbols
    std::string program;       // the helper program (mbrola, or koe-hts beside the library)
    double pitch_hz = 200;     // MBROLA speaking pitch; HTS: shift in semitones
    double range = 1.0;        // accent strength; 0 = monotone
    double speed = 1.0;        // tempo relative to the normal speed
    double volume = 1.0;
    bool robot = false;        // ring modulation and a comb filter on top
    double formants = 1.0;     // MBROLA: every formant moved by this factor (a smaller or larger head)
    // A helper silent this long is taken for hung (HTS adds time for the length of the text).
    std::chrono::milliseconds helper_timeout{10000};
};

// Reads `folder`/voice.ini; relative paths in it are taken from `folder`.
std::optional<VoiceConfig> load_voice_config(const std::string& folder, std::string& error);

// Whether what the voice speaks with is on this machine: its database (from a package of its
// own, which a distribution may leave out) and its helper program.
bool voice_data_installed(const VoiceConfig& config);

}  // namespace koe
