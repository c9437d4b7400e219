// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices/half_band_taps.h"
#include "voices/high_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The filter's gain at `hz`, measured on a sine once the filter has settled.
double GainAt(double hz, double rate = 24000)
{
    koe::HighPass filter(rate);
    double in = 0, out = 0;
    const int settle = int(rate), measure = int(rate);
    for (int n = 0; n < settle + measure; ++n) {
        const double x = std::sin(2 * std::numbers::pi * hz * n / rate);
        const double y = filter(x);
        if (n >= settle) {
            in += x * x;
            out += y * y;
        }
    }
    return std::sqrt(out / in);
}

TEST(HighPass, PassesTheVoiceAndTakesTheThumpBelowItsCorner)
{
    struct Case {
        double hz;
        double gain;
        double tolerance;
    };
    // A Butterworth filter of second order: -3 dB at the corner, 12 dB less an octave below.
    const Case cases[] = {
        {1000, 1.0, 0.01},
        {200, 1.0, 0.03},
        {80, std::sqrt(0.5), 0.01},
        {40, 0.243, 0.01},
        {10, 0.0156, 0.002},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GainAt(c.hz), c.gain, c.tolerance) << c.hz << " Hz";
}

TEST(HighPass, ConstantInputDiesAway)
{
    koe::HighPass filter(48000);
    double y = 1;
    for (int n = 0; n < 48000; ++n)
        y = filter(0.5);
    EXPECT_NEAR(y, 0, 1e-6);
}

TEST(HalveFilterTaps, KeepsTheTapsAnEvenDistanceFromTheCentreDoubled)
{
    struct Case {
        std::vector<double> taps;
        std::vector<double> kept;
    };
    const Case cases[] = {
        // Centre 4: 0, 2, 4, 6, 8.
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {2, 6, 10, 14, 18}},
        // Centre 3: 1, 3, 5.
        {{1, 2, 3, 4, 5, 6, 7}, {4, 8, 12}},
        {{5}, {10}},
    };
    for (Case c : cases) {
        const std::size_t kept = koe::halve_filter_taps(c.taps.data(), c.taps.size());
        c.taps.resize(kept);
        EXPECT_EQ(c.taps, c.kept);
    }
}

} // namespace
