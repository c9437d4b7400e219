// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices/mlsa_vocoder.h"

#include <algorithm>
#include <cmath>

namespace koe {

namespace {

// The fifth-order Padé approximation of exp(x) the MLSA filter is built on: its coefficients
// (the same the library uses, so that the filter is the same filter).
constexpr double pade[6] = {1.0, 0.4999391, 0.1107098, 0.01369984, 0.0009564853, 0.00003041721};

// The library's bounds on the pitch: 20 Hz to 20 kHz, as log F0.
constexpr double lowest_log_f0 = 2.9957322735539909934352235761425;
constexpr double highest_log_f0 = 9.9034875525361280454891979401956;

}  // namespace

MlsaVocoder::MlsaVocoder(std::size_t order, double alpha, double rate, std::size_t period, std::size_t taps,
                         double volume)
    : order_(std::max<std::size_t>(order, 2)), period_(period), taps_(taps), alpha_(alpha), rate_(rate),
      volume_(volume), b_(order_ + 1), b_end_(order_ + 1), b_step_(order_ + 1), ring_(taps), noise_weights_(taps),
      chain_(order_ + 2)
{
    restart();
}

void MlsaVocoder::restart()
{
    first_ = true;
    std::fill(b_.begin(), b_.end(), 0.0);
    pitch_ = pitch_step_ = pitch_count_ = 0;
    std::fill(ring_.begin(), ring_.end(), 0.0);
    ring_at_ = 0;
    seed_ = 1;
    spare_ = false;
    r1_ = r2_ = s_ = 0;
    std::fill(std::begin(first_delay_), std::end(first_delay_), 0.0);
    std::fill(std::begin(first_out_), std::end(first_out_), 0.0);
    std::fill(std::begin(out_), std::end(out_), 0.0);
    std::fill(chain_.begin(), chain_.end(), Lanes{});
}

// From a mel-cepstrum to the coefficients of its MLSA filter.
void MlsaVocoder::to_filter_coefficients(std::span<const double> cepstrum, std::vector<double>& b) const
{
    const std::size_t m = std::min(order_, cepstrum.size() - 1);
    std::fill(b.begin(), b.end(), 0.0);
    b[m] = cepstrum[m];
    for (std::size_t k = m; k-- > 0;)
        b[k] = cepstrum[k] - alpha_ * b[k + 1];
}

void MlsaVocoder::frame(std::span<const double> cepstrum, double log_f0, std::span<const double> low_pass,
                        double* out)
{
    if (cepstrum.empty() || period_ == 0)
        return;
    double pitch = 0;
    if (log_f0 == unvoiced)
        pitch = 0;
    else if (log_f0 <= lowest_log_f0)
        pitch = rate_ / 20.0;
    else if (log_f0 >= highest_log_f0)
        pitch = rate_ / 20000.0;
    else
        pitch = rate_ / std::exp(log_f0);

    if (first_) {
        pitch_ = pitch_count_ = pitch;
        pitch_step_ = 0;
        to_filter_coefficients(cepstrum, b_);
        first_ = false;
    }
    // The pitch glides over a voiced frame that follows a voiced one; otherwise it starts afresh.
    if (pitch_ != 0 && pitch != 0) {
        pitch_step_ = (pitch - pitch_) / double(period_);
    } else {
        pitch_step_ = 0;
        pitch_ = pitch_count_ = pitch;
    }
    to_filter_coefficients(cepstrum, b_end_);
    for (std::size_t i = 0; i <= order_; ++i)
        b_step_[i] = (b_end_[i] - b_[i]) / double(period_);
    // What a unit of noise puts into the ring, tap by tap: all but the low-pass band.
    const bool mixed = taps_ > 0 && low_pass.size() >= taps_;
    if (mixed) {
        const std::size_t centre = (taps_ - 1) / 2;
        for (std::size_t i = 0; i < taps_; ++i)
            noise_weights_[i] = (i == centre ? 1.0 : 0.0) - low_pass[i];
    }

    const std::span<const double> taps = mixed ? low_pass.first(taps_) : std::span<const double>{};
    for (std::size_t j = 0; j < period_; ++j) {
        double x = excitation(taps);
        if (x != 0.0)
            x *= std::exp(b_[0]);
        // The filter moves its coefficients on a sample as it goes.
        out[j] = filter(x) * volume_;
    }
    pitch_ = pitch;
    std::copy(b_end_.begin(), b_end_.end(), b_.begin());
}

double MlsaVocoder::gaussian()
{
    // The polar method makes two values at a time; the second is kept for the next sample.
    if (spare_) {
        spare_ = false;
        return r2_ * s_;
    }
    const auto uniform = [this] {
        seed_ = seed_ * 1103515245u + 12345u;
        return double((seed_ / 65536) % 32768) / 32767;
    };
    spare_ = true;
    do {
        r1_ = 2 * uniform() - 1;
        r2_ = 2 * uniform() - 1;
        s_ = r1_ * r1_ + r2_ * r2_;
    } while (s_ > 1 || s_ == 0);
    s_ = std::sqrt(-2 * std::log(s_) / s_);
    return r1_ * s_;
}

double MlsaVocoder::excitation(std::span<const double> low_pass)
{
    if (low_pass.empty()) {
        if (pitch_ == 0.0)
            return gaussian();
        double x = 0;
        pitch_count_ += 1.0;
        if (pitch_count_ >= pitch_) {
            x = std::sqrt(pitch_);
            pitch_count_ -= pitch_;
        }
        pitch_ += pitch_step_;
        return x;
    }
    // An impulse at this sample reaches the next `taps_` samples of the ring through the filter;
    // the ring is walked in its two runs, which the compiler vectorises, with no index to wrap.
    double* ring = ring_.data();
    const std::size_t head = taps_ - ring_at_;
    const auto spread = [&](const double* weights, double scale) {
        double* const at = ring + ring_at_;
        for (std::size_t i = 0; i < head; ++i)
            at[i] += scale * weights[i];
        for (std::size_t i = head; i < taps_; ++i)
            ring[i - head] += scale * weights[i];
    };
    const double noise = gaussian();
    if (pitch_ == 0.0) {
        const std::size_t centre = (taps_ - 1) / 2;
        ring[centre < head ? ring_at_ + centre : centre - head] += noise;
    } else {
        double pulse = 0;
        pitch_count_ += 1.0;
        if (pitch_count_ >= pitch_) {
            pulse = std::sqrt(pitch_);
            pitch_count_ -= pitch_;
        }
        if (noise != 0.0)
            spread(noise_weights_.data(), noise);
        if (pulse != 0.0)
            spread(low_pass.data(), pulse);
        pitch_ += pitch_step_;
    }
    const double x = ring[ring_at_];
    ring[ring_at_] = 0;
    ring_at_ = ring_at_ + 1 == taps_ ? 0 : ring_at_ + 1;
    return x;
}

double MlsaVocoder::filter(double x)
{
    const double a = alpha_, aa = 1 - alpha_ * alpha_;
    double* const b = b_.data();
    const double* const step = b_step_.data();

    // The first-order part, exp(b1 z̃⁻¹) for the warped delay z̃⁻¹: five short stages.
    double sum = 0;
    for (std::size_t i = sections; i >= 1; --i) {
        first_delay_[i] = aa * first_out_[i - 1] + a * first_delay_[i];
        first_out_[i] = first_delay_[i] * b[1];
        const double v = first_out_[i] * pade[i];
        x += (i & 1) ? v : -v;
        sum += v;
    }
    first_out_[0] = x;
    x = sum + x;
    b[0] += step[0];
    b[1] += step[1];

    // The rest, exp(Σ_{k≥2} b_k z̃⁻ᵏ): five sections, each an all-pass chain of `order_` stages fed
    // with the previous sample's output of the section before, all five walked at once. A lane
    // holds one section; the sixth lane idles.
    // The three pairs are spelled out so that the chain's values stay in registers.
    const Pair in0 = {out_[0], out_[1]}, in1 = {out_[2], out_[3]}, in2 = {out_[4], 0.0};
    Lanes* d = chain_.data();
    Pair p0 = aa * in0 + a * d[1].p[0], p1 = aa * in1 + a * d[1].p[1], p2 = aa * in2 + a * d[1].p[2];
    d[1] = Lanes{{p0, p1, p2}};
    Pair y0 = {0, 0}, y1 = {0, 0}, y2 = {0, 0};
    for (std::size_t i = 2; i <= order_; ++i) {
        // Each stage is moved one place along as it is updated, as the chain shifts each sample.
        const Lanes old = d[i];
        const Lanes& next = d[i + 1];
        const Pair n0 = old.p[0] + a * (next.p[0] - p0);
        const Pair n1 = old.p[1] + a * (next.p[1] - p1);
        const Pair n2 = old.p[2] + a * (next.p[2] - p2);
        d[i] = Lanes{{p0, p1, p2}};
        y0 += n0 * b[i];
        y1 += n1 * b[i];
        y2 += n2 * b[i];
        b[i] += step[i];
        p0 = n0;
        p1 = n1;
        p2 = n2;
    }
    d[order_ + 1] = Lanes{{p0, p1, p2}};
    const Lanes y{{y0, y1, y2}};

    sum = 0;
    for (std::size_t i = sections; i >= 1; --i) {
        out_[i] = y.p[(i - 1) / 2][(i - 1) % 2];
        const double v = out_[i] * pade[i];
        x += (i & 1) ? v : -v;
        sum += v;
    }
    out_[0] = x;
    return sum + x;
}

}  // namespace koe
