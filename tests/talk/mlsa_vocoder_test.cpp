// SPDX-License-Identifier: GPL-3.0-or-later
// koe-hts's own vocoder against the HTS Engine library's, on the parameters the model makes for
// a few of the clock's texts: the same samples, to within what a different order of the same
// floating-point operations can change. Needs the HTS voice (hts-voice-nitech-jp-atr503-m001,
// which scripts/setup installs); skipped without it.
#include "engine.h"
#include "prosody/hts_labels.h"
#include "voices/band_cepstrum.h"
#include "voices/half_band_taps.h"
#include "voices/mlsa_vocoder.h"

#include <HTS_engine.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char* voice_file = "/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice";

struct Case {
    const char* name;
    const char* text;
    bool half_rate;  // as koe-hts vocodes: at half the model's rate, its frames carried over
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// The two vocoders' samples for one breath group.
struct Rendered {
    std::vector<double> library, ours;
};

class VocoderMatchesLibrary : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (access(voice_file, R_OK) != 0)
            GTEST_SKIP() << "the HTS voice is not installed: " << voice_file;
        HTS_Engine_initialize(&engine_);
        char* voices[] = {const_cast<char*>(voice_file)};
        ASSERT_EQ(HTS_Engine_load(&engine_, voices, 1), TRUE);
        loaded_ = true;
        model_rate_ = double(HTS_Engine_get_sampling_frequency(&engine_));
        model_alpha_ = HTS_Engine_get_alpha(&engine_);
        if (GetParam().half_rate) {
            HTS_Engine_set_sampling_frequency(&engine_, HTS_Engine_get_sampling_frequency(&engine_) / 2);
            HTS_Engine_set_fperiod(&engine_, HTS_Engine_get_fperiod(&engine_) / 2);
            HTS_Engine_set_alpha(&engine_, 0.46);
        }
    }

    void TearDown() override
    {
        if (loaded_)
            HTS_Engine_clear(&engine_);
    }

    // The model's frames for the group, carried over to half the rate where the case asks.
    bool parameters(const koe::MoraGroup& group)
    {
        std::vector<std::string> lines = koe::hts_labels(group);
        std::vector<char*> pointers;
        for (auto& l : lines)
            pointers.push_back(l.data());
        if (HTS_Engine_generate_state_sequence_from_strings(&engine_, pointers.data(), pointers.size()) != TRUE ||
            HTS_Engine_generate_parameter_sequence(&engine_) != TRUE)
            return false;
        if (!GetParam().half_rate)
            return true;
        HTS_PStream& spectrum = engine_.pss.pstream[0];
        const std::size_t order = spectrum.vector_length - 1;
        const koe::BandCepstrum convert({order, model_alpha_, model_rate_},
                                        {order, HTS_Engine_get_alpha(&engine_), model_rate_ / 2});
        std::vector<double> frame(order + 1);
        for (std::size_t t = 0; t < spectrum.length; ++t) {
            convert.convert({spectrum.par[t], order + 1}, frame);
            std::copy(frame.begin(), frame.end(), spectrum.par[t]);
        }
        HTS_PStream& filter = engine_.pss.pstream[2];
        std::size_t kept = filter.vector_length;
        for (std::size_t t = 0; t < filter.length; ++t)
            kept = koe::halve_filter_taps(filter.par[t], filter.vector_length);
        filter.vector_length = kept;
        return true;
    }

    Rendered render(const koe::MoraGroup& group)
    {
        Rendered r;
        if (!parameters(group))
            return r;
        const HTS_PStreamSet& streams = engine_.pss;
        const HTS_PStream& spectrum = streams.pstream[0];
        const HTS_PStream& pitch = streams.pstream[1];
        const HTS_PStream& filter = streams.pstream[2];
        const std::size_t period = HTS_Engine_get_fperiod(&engine_);
        koe::MlsaVocoder vocoder(spectrum.vector_length - 1, HTS_Engine_get_alpha(&engine_),
                                 double(HTS_Engine_get_sampling_frequency(&engine_)), period, filter.vector_length);
        r.ours.resize(streams.total_frame * period);
        for (std::size_t t = 0, row = 0; t < streams.total_frame; ++t) {
            const double log_f0 = pitch.msd_flag[t] ? pitch.par[row++][0] : koe::MlsaVocoder::unvoiced;
            vocoder.frame({spectrum.par[t], spectrum.vector_length}, log_f0, {filter.par[t], filter.vector_length},
                          r.ours.data() + t * period);
        }
        if (HTS_Engine_generate_sample_sequence(&engine_) == TRUE)
            for (std::size_t i = 0; i < HTS_Engine_get_nsamples(&engine_); ++i)
                r.library.push_back(HTS_Engine_get_generated_speech(&engine_, i));
        HTS_Engine_refresh(&engine_);
        return r;
    }

    HTS_Engine engine_{};
    bool loaded_ = false;
    double model_rate_ = 0, model_alpha_ = 0;
};

TEST_P(VocoderMatchesLibrary, SampleBySample)
{
    const auto plan = koe::plan_text(GetParam().text, koe::normal_speed);
    ASSERT_FALSE(plan.chunks.empty());
    for (const auto& chunk : plan.chunks) {
        const Rendered r = render(chunk.group);
        ASSERT_FALSE(r.library.empty());
        ASSERT_EQ(r.ours.size(), r.library.size());
        double peak = 0, worst = 0;
        std::size_t worst_at = 0;
        for (std::size_t i = 0; i < r.library.size(); ++i) {
            peak = std::max(peak, std::abs(r.library[i]));
            if (const double d = std::abs(r.ours[i] - r.library[i]); d > worst) {
                worst = d;
                worst_at = i;
            }
        }
        // Speech, not silence: a vocoder that made nothing would match nothing.
        EXPECT_GT(peak, 1000);
        // The samples are 16-bit values to be; the same operations in another order differ
        // in their last bits only, some 1e-16 of the signal, and the filter is stable, so that
        // does not grow along the group. A millionth of a step of the output's 16 bits leaves
        // room for that and none for a pulse a sample late, a tap out of place or a
        // coefficient changed, which all move samples by whole steps.
        EXPECT_LE(worst, 1e-6) << "at sample " << worst_at << " of " << r.library.size() << ": library "
                               << r.library[worst_at] << ", ours " << r.ours[worst_at] << " (peak " << peak << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VocoderMatchesLibrary,
    testing::Values(Case{"remaining_time_half_rate", "せんて、やまださん、のこり<NUMK VAL=10 COUNTER=ふん>です。", true},
                    Case{"byoyomi_half_rate", "<NUMK VAL=20 COUNTER=びょう>。", true},
                    Case{"result_half_rate", "<NUMK VAL=42 COUNTER=て>で、ご'て/かわぐちさんの/か'ちです。", true},
                    Case{"time_over_model_rate", "たいむお'ーばー。", false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
