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

bool HtsVoice::start(const Patience& patience)
{
    const std::lock_guard lock(mutex_);
    return start_locked(patience);
}

bool HtsVoice::start_locked(const Patience& patience)
{
    if (child_ && child_->running())
        return true;
    if (patience.stop && patience.stop->load())
        return false;
    child_ = std::make_unique<Subprocess>(std::vector<std::string>{helper_, voice_file_});
    std::uint32_t rate = 0;
    if (!child_->running() || !child_->read_exact(&rate, sizeof rate, patience) || rate == 0 || rate > 192000) {
        child_.reset();
        return false;
    }
    rate_ = static_cast<int>(rate);
    return true;
}

std::optional<Sound> HtsVoice::synthesize(const MoraGroup& group, double tempo, double half_tones, int lead_ms,
                                          int tail_ms, const Patience& patience)
{
    const std::vector<std::string> labels = hts_labels(group);
    std::string text;
    for (const auto& line : labels)
        text += line + "\n";
    // koe-hts answers only when the whole group is rendered: allow for its length, generously.
    Patience rendering = patience;
    rendering.quiet += std::chrono::milliseconds(50) * static_cast<long>(labels.size());

    Sound sound;
    int rate = 0;
    {
        const std::lock_guard lock(mutex_);
        if (!start_locked(patience))
            return std::nullopt;
        rate = rate_;
        struct Request {
            std::uint32_t bytes;
            float speed;
            float half_tones;
        } request{static_cast<std::uint32_t>(text.size()), static_cast<float>(tempo), static_cast<float>(half_tones)};
        std::uint32_t count = 0;
        if (!child_->write_all(std::string_view(reinterpret_cast<const char*>(&request), sizeof request), patience) ||
            !child_->write_all(text, patience) || !child_->read_exact(&count, sizeof count, rendering) ||
            count > (64u << 20)) {
            child_.reset();
            return std::nullopt;
        }
        sound.rate = rate;
        sound.samples.resize(count);
        if (count > 0 && !child_->read_exact(sound.samples.data(), count * sizeof(std::int16_t), patience)) {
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
    const auto margin = static_cast<std::size_t>(rate / 100);
    const auto begin = static_cast<std::size_t>(first - sound.samples.begin());
    const auto end = static_cast<std::size_t>(last - sound.samples.begin());
    const std::size_t from = begin > margin ? begin - margin : 0;
    const std::size_t to = std::min(sound.samples.size(), end + margin);
    trimmed.assign(static_cast<std::size_t>(rate) * lead_ms / 1000, 0);
    if (to > from)
        trimmed.insert(trimmed.end(), sound.samples.begin() + from, sound.samples.begin() + to);
    trimmed.resize(trimmed.size() + static_cast<std::size_t>(rate) * tail_ms / 1000, 0);
    sound.samples = std::move(trimmed);
    return sound;
}

}  // namespace koe
