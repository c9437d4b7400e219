// SPDX-License-Identifier: GPL-3.0-or-later
#include "click_sound.h"

#include "random.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

constexpr double lengthSeconds = 0.15;
constexpr double peakLevel = 0.7; // about -3 dBFS

struct Mode {
    double frequency;
    double decaySeconds;
    double amplitude;
};

// Resonances of a thick hardwood block: inharmonic, the higher ones dying
// faster, all of them gone well within a tenth of a second so the sound stays
// a knock and never becomes a ring.
constexpr Mode woodModes[] = {
    {210.0, 0.018, 0.35}, // the board beneath
    {660.0, 0.016, 0.50},
    {1210.0, 0.013, 1.00},
    {1790.0, 0.009, 0.60},
    {2710.0, 0.006, 0.40},
    {3520.0, 0.004, 0.30},
    {5300.0, 0.002, 0.25},
};

// Each mode sounds as two partials a little apart; the slow beat between them
// takes away the pure, bell-like tone of a single sine.
constexpr double detune = 0.018;

}

std::vector<float> pieceClick()
{
    const int count = static_cast<int>(lengthSeconds * clickSampleRate);
    std::vector<double> out(count, 0.0);
    Random random(42);

    // The tap: a burst of noise a millisecond or two long, its top end rounded
    // off so that it clicks rather than hisses.
    double lowPass = 0.0;
    double previous = 0.0;
    const double smoothing = 1.0 - std::exp(-2.0 * M_PI * 7000.0 / clickSampleRate);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / clickSampleRate;
        const double envelope = (1.0 - std::exp(-t / 0.0001)) * std::exp(-t / 0.0015);
        lowPass += smoothing * (random.between(-1, 1) - lowPass);
        const double highPassed = lowPass - previous * 0.6;
        previous = lowPass;
        out[i] += 2.5 * envelope * highPassed;
    }

    for (const Mode& mode : woodModes) {
        for (const double spread : {1.0 - detune, 1.0 + detune}) {
            const double phase = random.between(0, 2 * M_PI);
            const double frequency = mode.frequency * spread;
            for (int i = 0; i < count; ++i) {
                const double t = static_cast<double>(i) / clickSampleRate;
                const double attack = 1.0 - std::exp(-t / 0.0002);
                out[i] += 0.5 * mode.amplitude * attack * std::exp(-t / mode.decaySeconds)
                    * std::sin(2 * M_PI * frequency * t + phase);
            }
        }
    }

    // end in silence, without a step
    const int fade = clickSampleRate / 100;
    for (int i = 0; i < fade; ++i)
        out[count - 1 - i] *= static_cast<double>(i) / fade;

    double peak = 0.0;
    for (const double s : out)
        peak = std::max(peak, std::abs(s));
    std::vector<float> samples(count);
    std::transform(out.begin(), out.end(), samples.begin(),
                   [peak](double s) { return static_cast<float>(s * peakLevel / peak); });
    return samples;
}

namespace {

void put16(std::ofstream& file, std::uint16_t value)
{
    const char bytes[] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
    file.write(bytes, 2);
}

void put32(std::ofstream& file, std::uint32_t value)
{
    put16(file, static_cast<std::uint16_t>(value & 0xffff));
    put16(file, static_cast<std::uint16_t>(value >> 16));
}

}

bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate)
{
    std::ofstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    file.write("RIFF", 4);
    put32(file, 36 + dataBytes);
    file.write("WAVEfmt ", 8);
    put32(file, 16);
    put16(file, 1); // PCM
    put16(file, 1); // mono
    put32(file, static_cast<std::uint32_t>(sampleRate));
    put32(file, static_cast<std::uint32_t>(sampleRate * 2));
    put16(file, 2);
    put16(file, 16);
    file.write("data", 4);
    put32(file, dataBytes);
    for (const float s : samples) {
        const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(file, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    return static_cast<bool>(file);
}
