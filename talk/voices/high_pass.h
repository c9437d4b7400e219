// SPDX-License-Identifier: GPL-3.0-or-later
// A second-order Butterworth high-pass, one sample at a time.
#pragma once

namespace koe {

// Where the HTS voice stops or turns to noise after a vowel (the closure of を/か, the /s/
// after かい), the vocoder's filter swings slowly as its coefficients change, a thump mostly
// below 100 Hz that vocoding at half the model's rate makes several dB louder. That voice has
// no fundamental below about 80 Hz: a high-pass there takes the thump down to less than the
// full-rate vocoder left, and costs a few operations a sample.
class HighPass {
public:
    static constexpr double corner_hz = 80;

    explicit HighPass(double rate, double corner = corner_hz);
    double operator()(double x)
    {
        const double y = b0_ * x + z1_;
        z1_ = -2 * b0_ * x - a1_ * y + z2_;
        z2_ = b0_ * x - a2_ * y;
        return y;
    }

private:
    double b0_, a1_, a2_, z1_ = 0, z2_ = 0;
};

}  // namespace koe
