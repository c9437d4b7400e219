// SPDX-License-Identifier: GPL-3.0-or-later
// The HTS voice's excitation filter carried over to half its model's rate.
#pragma once
#include <cstddef>

namespace koe {

// The low-pass filter that splits the voiced excitation from the noise, for a rate half its
// own: the taps an even distance from the centre, doubled, written from the start of `taps`.
// The response below the new Nyquist frequency is the old one, less what the filter lets
// through above it (next to nothing). Returns how many taps are kept; `count` must be odd.
std::size_t halve_filter_taps(double* taps, std::size_t count);

}  // namespace koe
