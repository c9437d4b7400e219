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
        const double x = sound.samples[n];
        const double ring = x * (0.45 + 0.55 * std::sin(step * static_cast<double>(n)));
        const double fed = n >= delay ? y[n - delay] : 0.0;
        y[n] = ring + 0.55 * fed;
        peak = std::max(peak, std::abs(y[n]));
    }
    const double gain = 0.8 * 32767.0 / peak;
    for (std::size_t n = 0; n < y.size(); ++n)
        sound.samples[n] = static_cast<std::int16_t>(std::lround(std::clamp(y[n] * gain, -32767.0, 32767.0)));
}

}  // namespace koe
