// SPDX-License-Identifier: GPL-3.0-or-later
#include "hts_durations.h"

#include <HTS_engine.h>

namespace bench_hts {

struct Durations::Engine {
    HTS_Engine hts;
    bool loaded = false;
};

Durations::Durations(const std::string& voice_file) : engine_(std::make_unique<Engine>())
{
    HTS_Engine_initialize(&engine_->hts);
    std::string path = voice_file;
    char* voices[] = {path.data()};
    engine_->loaded = HTS_Engine_load(&engine_->hts, voices, 1) == TRUE;
}

Durations::~Durations()
{
    HTS_Engine_clear(&engine_->hts);
}

bool Durations::loaded() const
{
    return engine_->loaded;
}

std::vector<double> Durations::of(const std::vector<std::string>& labels, double speed)
{
    if (!engine_->loaded || labels.empty())
        return {};
    HTS_Engine& hts = engine_->hts;
    std::vector<std::string> lines = labels;
    std::vector<char*> pointers;
    for (auto& l : lines)
        pointers.push_back(l.data());
    HTS_Engine_set_speed(&hts, speed);
    std::vector<double> seconds;
    if (HTS_Engine_generate_state_sequence_from_strings(&hts, pointers.data(), pointers.size()) == TRUE) {
        const double frame = double(HTS_Engine_get_fperiod(&hts)) / double(HTS_Engine_get_sampling_frequency(&hts));
        const std::size_t states = HTS_Engine_get_nstate(&hts);
        seconds.assign(labels.size(), 0.0);
        for (std::size_t s = 0; s < HTS_Engine_get_total_state(&hts); ++s)
            if (s / states < seconds.size())
                seconds[s / states] += frame * double(HTS_Engine_get_state_duration(&hts, s));
    }
    HTS_Engine_refresh(&hts);
    return seconds;
}

}  // namespace bench_hts
