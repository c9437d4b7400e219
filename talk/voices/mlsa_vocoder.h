// SPDX-License-Identifier: GPL-3.0-or-later
// The HTS voice's vocoder: a pulse train at the frame's pitch and Gaussian noise, split between
// them by the model's low-pass filter, shaped by the MLSA filter of the frame's mel-cepstrum
// (a fifth-order Padé approximation of its exponential), the filter's coefficients moving
// linearly from one frame to the next.
//
// It makes the samples the HTS Engine library's vocoder makes for a mel-cepstral model without
// postfilter (the same noise sequence, the same pulses at the same samples, the same filter),
// but arranged for the compiler. The library runs the filter's five Padé sections one after
// another, and each is a chain of all-pass stages that must be walked in order; yet every
// section takes the previous sample's output of the one before it, so within a sample the five
// are independent. Here they run side by side, in vector lanes (SSE2, the amd64 baseline, holds
// two sections to a register), which walks the five chains in the time of one. The excitation's
// ring buffer is filled without a division per tap, and nothing is allocated per frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace koe {

class MlsaVocoder {
public:
    // The log F0 the model gives an unvoiced frame (the library's "no data").
    static constexpr double unvoiced = -1.0e10;

    // `order`: the mel-cepstrum's highest coefficient; `alpha` its all-pass constant; `period`
    // samples a frame; `taps` the low-pass filter's length (odd), 0 for a model without one
    // (plain pulses or plain noise).
    MlsaVocoder(std::size_t order, double alpha, double rate, std::size_t period, std::size_t taps,
                double volume = 1);

    // The start of an utterance: silence in every filter, the noise from its first number.
    void restart();

    // One frame of `period()` samples into `out`: `cepstrum` holds order() + 1 coefficients,
    // `low_pass` taps() (ignored without taps).
    void frame(std::span<const double> cepstrum, double log_f0, std::span<const double> low_pass, double* out);

    std::size_t order() const { return order_; }
    std::size_t period() const { return period_; }
    std::size_t taps() const { return taps_; }

private:
    // Two lanes of doubles, an SSE2 register; three of them hold the five Padé sections.
    using Pair = double __attribute__((vector_size(16)));
    static constexpr std::size_t sections = 5, pairs = 3;
    struct Lanes {
        Pair p[pairs];
    };

    double excitation(std::span<const double> low_pass);
    double gaussian();
    double filter(double x);
    void to_filter_coefficients(std::span<const double> cepstrum, std::vector<double>& b) const;

    std::size_t order_, period_, taps_;
    double alpha_, rate_, volume_;

    bool first_ = true;
    // The filter's coefficients now, at the frame's end, and their step per sample.
    std::vector<double> b_, b_end_, b_step_;

    // Excitation: the pitch period and its step per sample, the samples since the last pulse
    // (counted as the library counts them), and the ring of excitation still to come.
    double pitch_ = 0, pitch_step_ = 0, pitch_count_ = 0;
    std::vector<double> ring_;
    std::size_t ring_at_ = 0;
    // What a unit of noise adds to the ring in a voiced frame, tap by tap (the band above the
    // low-pass), worked out once a frame.
    std::vector<double> noise_weights_;
    // The noise: a linear congruential sequence and the polar method's spare value.
    std::uint64_t seed_ = 1;
    bool spare_ = false;
    double r1_ = 0, r2_ = 0, s_ = 0;

    // The first-order section's delays and outputs, then each of the five sections' outputs of the
    // sample before (out_[0] the filter's input) and their all-pass chains, stage by stage.
    double first_delay_[sections + 1] = {}, first_out_[sections + 1] = {};
    double out_[sections + 1] = {};
    std::vector<Lanes> chain_;
};

}  // namespace koe
