// SPDX-License-Identifier: GPL-3.0-or-later
#include "high_pass.h"

#include <cmath>
#include <numbers>

namespace koe {

HighPass::HighPass(double rate, double corner)
{
    constexpr double q = std::numbers::sqrt2 / 2;
    const double k = std::tan(std::numbers::pi * corner / rate);
    const double norm = 1 / (1 + k / q + k * k);
    b0_ = norm;
    a1_ = 2 * (k * k - 1) * norm;
    a2_ = (1 - k / q + k * k) * norm;
}

}  // namespace koe
