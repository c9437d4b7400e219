#include "hts_voice.h"

#include "hts_labels.h"
#include "subprocess.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace koe {

HtsVoice::HtsVoice(std::string helper, std::string voice_file)
    : helper_(std::move(helper)), voice_file_(std::move(voice_file))
{
}

HtsVoice::~HtsVoice() = default;

bool HtsVoice::start()
{
    const std::lock_guard lock(mutex_);
    return start_locked();
}

bool HtsVoice::start_locked()
{
    if (child_ && child_->running())
        return true;
    child_ = std::make_unique<Subprocess>(std::vector<std::string>{helper_, voice_file_});
    std::uint32_t rate = 0;
    if (!child_->running() || !child_->read_exact(&rate, sizeof rate) || rate == 0 || rate > 192000) {
        child_.reset();
        return false;
    }
    rate_ = static_cast<int>(rate);
    return true;
}

std::optional<Sound> HtsVoice::synthesize(const MoraGroup& group, double tempo, double half_tones, int lead_ms,
                                          int tail_ms)
{
    std::string text;
    for (const auto& line : hts_labels(group))
        text += line + "\n";

    Sound sound;
    {
        const std::lock_guard lock(mutex_);
        if (!start_locked())
            return std::nullopt;
        struct Request {
            std::uint32_t bytes;
            float speed;
            float half_tones;
        } request{static_cast<std::uint32_t>(text.size()), static_cast<float>(tempo), static_cast<float>(half_tones)};
        std::uint32_t count = 0;
        if (!child_->write_all(std::string_view(reinterpret_cast<const char*>(&request), sizeof request)) ||
            !child_->write_all(text) || !child_->read_exact(&count, sizeof count) || count > (64u << 20)) {
            child_.reset();
            return std::nullopt;
        }
        sound.rate = rate_;
        sound.samples.resize(count);
        if (count > 0 && !child_->read_exact(sound.samples.data(), count * sizeof(std::int16_t))) {
            child_.reset();
            return std::nullopt;
        }
    }
    if (sound.samples.empty())
        return std::nullopt;

    // The models put their own silences around the text; keep the pauses this engine chose instead.
    int peak = 1;
    for (const auto s : sound.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    const int threshold = peak / 40;
    const auto loud = [threshold](std::int16_t s) { return std::abs(static_cast<int>(s)) > threshold; };
    const auto first = std::find_if(sound.samples.begin(), sound.samples.end(), loud);
    const auto last = std::find_if(sound.samples.rbegin(), sound.samples.rend(), loud).base();
    std::vector<std::int16_t> trimmed;
    const auto margin = static_cast<std::size_t>(rate_ / 100);
    const auto begin = static_cast<std::size_t>(first - sound.samples.begin());
    const auto end = static_cast<std::size_t>(last - sound.samples.begin());
    const std::size_t from = begin > margin ? begin - margin : 0;
    const std::size_t to = std::min(sound.samples.size(), end + margin);
    trimmed.assign(static_cast<std::size_t>(rate_) * lead_ms / 1000, 0);
    if (to > from)
        trimmed.insert(trimmed.end(), sound.samples.begin() + from, sound.samples.begin() + to);
    trimmed.resize(trimmed.size() + static_cast<std::size_t>(rate_) * tail_ms / 1000, 0);
    sound.samples = std::move(trimmed);
    return sound;
}

}  // namespace koe
