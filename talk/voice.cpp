#include "voice.h"

#include "hts_voice.h"
#include "mbrola_voice.h"
#include "prosody.h"
#include "robot.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace koe {
namespace {

// Brings every group to the same loudness so voices and texts sound alike in level.
void normalize(Sound& sound, double volume)
{
    int peak = 1;
    for (const auto s : sound.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    const double gain = std::min(8.0, 0.85 * 32767.0 / peak) * std::clamp(volume, 0.0, 1.0);
    for (auto& s : sound.samples)
        s = static_cast<std::int16_t>(std::lround(std::clamp(s * gain, -32767.0, 32767.0)));
}

// What every voice does to a rendered group: the robot's timbre where asked, then the level.
std::optional<Sound> finish(std::optional<Sound> sound, const VoiceConfig& config)
{
    if (!sound)
        return std::nullopt;
    if (config.robot)
        make_robotic(*sound);
    normalize(*sound, config.volume);
    return sound;
}

class MbrolaBacked : public Voice {
public:
    explicit MbrolaBacked(const VoiceConfig& config)
        : config_(config),
          mbrola_(config.program, config.database, config.phone_set == "jp2" ? PhoneSet::Tachiki : PhoneSet::Meron)
    {
    }

    std::optional<Sound> render(const MoraGroup& group, double tempo, int lead_ms, int tail_ms) override
    {
        ProsodyStyle style;
        style.base_hz = config_.pitch_hz;
        style.range = config_.range;
        style.tempo = tempo * config_.speed;
        return finish(
            mbrola_.synthesize(plan_prosody(group, style, lead_ms, tail_ms), {&stopping_, config_.helper_timeout}),
            config_);
    }

    int rate() const override { return MbrolaVoice::rate; }

private:
    VoiceConfig config_;
    MbrolaVoice mbrola_;
};

class HtsBacked : public Voice {
public:
    explicit HtsBacked(const VoiceConfig& config) : config_(config), hts_(config.program, config.database) {}

    std::optional<Sound> render(const MoraGroup& group, double tempo, int lead_ms, int tail_ms) override
    {
        return finish(hts_.synthesize(group, tempo * config_.speed, config_.pitch_hz, lead_ms, tail_ms,
                                      {&stopping_, config_.helper_timeout}),
                      config_);
    }

    int rate() const override { return hts_.rate(); }
    bool ready() { return hts_.start({&stopping_, config_.helper_timeout}); }

private:
    VoiceConfig config_;
    HtsVoice hts_;
};

}  // namespace

std::unique_ptr<Voice> make_voice(const VoiceConfig& config, std::string& error)
{
    if (access(config.database.c_str(), R_OK) != 0) {
        error = "voice database missing: " + config.database;
        return nullptr;
    }
    if (access(config.program.c_str(), X_OK) != 0) {
        error = "voice program missing: " + config.program;
        return nullptr;
    }
    if (config.kind == VoiceConfig::Kind::Mbrola)
        return std::make_unique<MbrolaBacked>(config);
    auto hts = std::make_unique<HtsBacked>(config);
    if (!hts->ready()) {
        error = "the HTS voice did not start";
        return nullptr;
    }
    return hts;
}

}  // namespace koe
