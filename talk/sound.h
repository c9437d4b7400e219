// A stretch of synthesized speech: mono 16-bit samples at the voice's rate.
#pragma once
#include <cstdint>
#include <vector>

namespace koe {

struct Sound {
    int rate = 22050;
    std::vector<std::int16_t> samples;

    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
    std::size_t bytes() const { return samples.size() * sizeof(std::int16_t); }
};

}  // namespace koe
