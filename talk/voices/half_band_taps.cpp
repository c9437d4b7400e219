// SPDX-License-Identifier: GPL-3.0-or-later
#include "half_band_taps.h"

namespace koe {

std::size_t halve_filter_taps(double* taps, std::size_t count)
{
    const std::size_t centre = count / 2, first = centre % 2;
    std::size_t kept = 0;
    for (std::size_t i = first; i < count; i += 2)
        taps[kept++] = 2 * taps[i];
    return kept;
}

}  // namespace koe
