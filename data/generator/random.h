// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// A tiny fixed-seed generator: the artwork must come out the same on every
// machine and compiler, which the standard distributions do not promise.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}

    std::uint64_t next()
    {
        // splitmix64
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint64_t m_state;
};
