// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sound of a piece set down on the board: a sharp tap followed by a short
// woody ring. Mono samples in [-1, 1].
inline constexpr int clickSampleRate = 44100;

std::vector<float> pieceClick();

// Writes 16-bit mono PCM; false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate);
