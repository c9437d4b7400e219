#include "robot.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace koe {

void make_robotic(Sound& sound)
{
    if (sound.samples.empty() || sound.rate <= 0)
        return;
    const double rate = sound.rate;
    const double carrier_hz = 55.0;
    const double step = 2.0 * std::numbers::pi * carrier_hz / rate;
    // Comb filter: a 4.5 ms delay with strong feedback rings at 222 Hz and its harmonics.
    const auto delay = static_cast<std::size_t>(rate * 0.0045);
    std::vector<double> y(sound.samples.size());
    double peak = 1.0;
    for (std::size_t n = 0; n < sound.samples.size(); ++n) {
        // A thin, radio-like tilt: the lows give way to the upper formants.
        const double x = sound.samples[n] - 0.8 * (n > 0 ? sound.samples[n - 1] : 0);
        const double ring = x * (0.45 + 0.55 * std::sin(step * static_cast<double>(n)));
        const double fed = n >= delay ? y[n - delay] : 0.0;
        y[n] = ring + 0.55 * fed;
        peak = std::max(peak, std::abs(y[n]));
    }
    const double gain = 0.8 * 32767.0 / peak;
    for (std::size_t n = 0; n < y.size(); ++n)
        sound.samples[n] = static_cast<std::int16_t>(std::lround(std::clamp(y[n] * gain, -32767.0, 32767.0)));
}

void speed_up(Sound& sound, double factor)
{
    if (sound.samples.size() < 2 || factor <= 0 || factor == 1.0)
        return;
    // Each output sample is a short windowed-sinc interpolation of the input, with its cut-off
    // lowered below the new Nyquist frequency when the sound is sped up, so nothing folds back.
    const double cutoff = std::min(1.0, 1.0 / factor);
    const int half = 8;
    const auto count = static_cast<std::size_t>(double(sound.samples.size()) / factor);
    std::vector<std::int16_t> out(count);
    const auto size = static_cast<long>(sound.samples.size());
    for (std::size_t n = 0; n < count; ++n) {
        const double x = double(n) * factor;
        const long centre = static_cast<long>(std::floor(x));
        double sum = 0, weights = 0;
        for (long k = centre - half + 1; k <= centre + half; ++k) {
            if (k < 0 || k >= size)
                continue;
            const double t = x - double(k);
            const double arg = std::numbers::pi * t * cutoff;
            const double sinc = std::abs(arg) < 1e-9 ? 1.0 : std::sin(arg) / arg;
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * t / half);
            const double w = sinc * window;
            sum += w * sound.samples[static_cast<std::size_t>(k)];
            weights += w;
        }
        const double y = weights != 0 ? sum / weights : 0.0;
        out[n] = static_cast<std::int16_t>(std::lround(std::clamp(y, -32767.0, 32767.0)));
    }
    sound.samples = std::move(out);
}

}  // namespace koe
