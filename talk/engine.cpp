// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine.h"

#include "prosody/prosody.h"
#include "text/reading.h"

#include <algorithm>
#include <cstdio>
#include <future>
#include <sstream>
#include <span>

#include <sys/eventfd.h>
#include <unistd.h>

namespace koe {
namespace {

std::string chunk_key(const MoraGroup& group, int lead_ms, int tail_ms, int speed, bool sentence_in_key)
{
    std::ostringstream key;
    key << speed << '|' << lead_ms << '|' << tail_ms << '|' << static_cast<int>(group.end);
    for (const auto& phrase : group.phrases) {
        key << '/' << phrase.accent << ':';
        for (const auto& m : phrase.moras)
            key << m.consonant << m.vowel << static_cast<int>(m.kind) << (m.devoiced ? "*" : "") << ' ';
    }
    if (!sentence_in_key)
        return key.str();
    // The same words sound otherwise where the sentence goes on after them.
    key << '#' << group.sentence.index;
    for (const auto& shapes : group.sentence.groups) {
        key << ',';
        for (const auto& shape : shapes)
            key << shape.moras << '_' << shape.accent << ' ';
    }
    return key.str();
}

}  // namespace

Plan plan_text(std::string_view utf8_text, int speed, bool sentence_in_key)
{
    Plan plan;
    if (speed < min_speed || speed > max_speed) {
        plan.error = "speed out of range";
        return plan;
    }
    const Reading reading = read_text(utf8_text);
    if (!reading.ok()) {
        plan.error = reading.error;
        return plan;
    }
    plan.tempo = speed / 100.0;
    const std::vector<MoraGroup> groups = to_moras(reading);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const bool last = i + 1 == groups.size();
        Chunk chunk;
        chunk.group = groups[i];
        chunk.lead_ms = i == 0 ? 30 : 0;
        chunk.tail_ms = pause_after(groups[i].end, last);
        // A pause standing alone (、、) lengthens the silence of the group before it.
        if (chunk.group.phrases.empty() && !plan.chunks.empty()) {
            plan.chunks.back().tail_ms += chunk.tail_ms;
            plan.chunks.back().key = chunk_key(plan.chunks.back().group, plan.chunks.back().lead_ms,
                                               plan.chunks.back().tail_ms, speed, sentence_in_key);
            continue;
        }
        chunk.key = chunk_key(chunk.group, chunk.lead_ms, chunk.tail_ms, speed, sentence_in_key);
        plan.chunks.push_back(std::move(chunk));
    }
    if (plan.chunks.empty())
        plan.error = "nothing to say";
    return plan;
}

std::vector<std::string> countdown_texts()
{
    std::vector<std::string> texts;
    for (int k = 1; k <= 9; ++k)
        texts.push_back("<NUM VAL=" + std::to_string(k) + ">。");
    for (int k = 10; k <= 50; k += 10)
        texts.push_back("<NUMK VAL=" + std::to_string(k) + " COUNTER=びょう>。");
    texts.push_back("<NUMK VAL=55 COUNTER=びょう>。");
    // The last minute of a sudden-death game (切れ負け): one text every ten seconds, then the
    // countdown above.
    for (int k = 20; k <= 50; k += 10)
        texts.push_back("のこり<NUMK VAL=" + std::to_string(k) + " COUNTER=びょう>。");
    return texts;
}

std::unique_ptr<Engine> Engine::create(const std::string& folder, std::string& error, OutputFactory output,
                                       bool prefetch)
{
    auto config = load_voice_config(folder, error);
    if (!config)
        return nullptr;
    auto voice = make_voice(*config, error);
    if (!voice)
        return nullptr;
    std::unique_ptr<Engine> engine(new Engine(std::move(*config), std::move(voice), std::move(output)));
    engine->player_ = std::thread([e = engine.get()] { e->run_player(); });
    if (prefetch)
        engine->prefetcher_ = std::thread([e = engine.get()] { e->run_prefetch(); });
    else
        engine->prefetch_done_ = true;
    return engine;
}

Engine::Engine(VoiceConfig config, std::unique_ptr<Voice> voice, OutputFactory output)
    : config_(std::move(config)), voice_(std::move(voice)), make_output_(std::move(output)),
      silence_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (const char* log = std::getenv("KOE_PLAY_LOG"); log && *log)
        play_log_ = std::fopen(log, "a");
}

void Engine::set_tap(Tap tap, void* user)
{
    const std::lock_guard lock(tap_mutex_);
    tap_ = tap;
    tap_user_ = user;
}

void Engine::tap(int event, const std::int16_t* samples, int count, int rate)
{
    const std::lock_guard lock(tap_mutex_);
    if (tap_)
        tap_(tap_user_, event, samples, count, rate);
}

void Engine::signal_silence()
{
    if (silence_fd_ < 0)
        return;
    const std::uint64_t one = 1;
    // A full counter is still readable, which is all a waiter needs.
    [[maybe_unused]] const auto written = write(silence_fd_, &one, sizeof one);
}

Engine::~Engine()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    // A thread waiting on a helper program gives up now instead of when the helper answers.
    voice_->stop();
    wake_.notify_all();
    if (prefetcher_.joinable())
        prefetcher_.join();
    if (player_.joinable())
        player_.join();
    if (silence_fd_ >= 0)
        close(silence_fd_);
    if (play_log_)
        std::fclose(play_log_);
}

void Engine::log(const std::string& what) const
{
    std::fprintf(stderr, "koe: %s: %s\n", config_.name.c_str(), what.c_str());
}

int Engine::play(std::string_view utf8_text, int speed)
{
    {
        const std::lock_guard lock(mutex_);
        if (!failure_.empty()) {
            failure_.clear();
            return play_failed_before;
        }
    }
    Plan plan = plan_text(utf8_text, speed, voice_->hears_sentence());
    if (!plan.error.empty())
        return play_refused;
    // Whatever can be known to fail is found now, while the caller still gets an answer.
    for (const Chunk& chunk : plan.chunks) {
        if (cache_.find(chunk.key))
            continue;
        if (const std::string problem = voice_->check(chunk.group, plan.tempo, chunk.lead_ms, chunk.tail_ms);
            !problem.empty()) {
            log("refused: " + problem);
            return play_refused;
        }
    }
    {
        const std::lock_guard lock(mutex_);
        if (stop_)
            return play_refused;
        queue_.push_back(std::move(plan));
        busy_ = true;
        timing_.accepted = std::chrono::steady_clock::now();
    }
    wake_.notify_all();
    return 0;
}

bool Engine::is_playing() const
{
    const std::lock_guard lock(mutex_);
    return busy_;
}

Engine::Timing Engine::timing() const
{
    const std::lock_guard lock(mutex_);
    return timing_;
}

// A breath group's samples as its voice makes them: the player takes each block as it comes,
// while the voice makes the rest.
class Engine::Making {
public:
    explicit Making(int rate) : rate_(rate) {}
    Making(const Making&) = delete;
    Making& operator=(const Making&) = delete;
    // The voice's thread uses this object to the end.
    ~Making()
    {
        if (task_.valid())
            task_.wait();
    }

    void add(const std::int16_t* samples, std::size_t count)
    {
        {
            const std::lock_guard lock(mutex_);
            made_.insert(made_.end(), samples, samples + count);
        }
        changed_.notify_all();
    }

    // The whole sound, or nothing when the voice failed (what it made before stays playable).
    // The whole sound begins with the samples added before.
    void end(std::shared_ptr<const Sound> sound)
    {
        {
            const std::lock_guard lock(mutex_);
            if (sound)
                rate_ = sound->rate;
            whole_ = std::move(sound);
            ended_ = true;
        }
        changed_.notify_all();
    }

    void run(std::future<void> task) { task_ = std::move(task); }

    // Waits until there are samples after the first `from` or the voice has ended, then copies
    // up to `most` of them into `block`. True once the voice has ended.
    bool take(std::size_t from, std::size_t most, std::vector<std::int16_t>& block, const std::atomic<bool>& stop)
    {
        std::unique_lock lock(mutex_);
        // A closing engine is noticed within a few milliseconds.
        while (!stop.load() && !ended_ && made_.size() <= from)
            changed_.wait_for(lock, std::chrono::milliseconds(10));
        const std::vector<std::int16_t>& samples = whole_ ? whole_->samples : made_;
        const std::size_t n = samples.size() > from ? std::min(most, samples.size() - from) : 0;
        block.assign(samples.begin() + static_cast<long>(from), samples.begin() + static_cast<long>(from + n));
        return ended_;
    }

    bool failed() const
    {
        const std::lock_guard lock(mutex_);
        return ended_ && !whole_;
    }
    int rate() const
    {
        const std::lock_guard lock(mutex_);
        return rate_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int rate_;
    std::vector<std::int16_t> made_;
    std::shared_ptr<const Sound> whole_;
    bool ended_ = false;
    std::future<void> task_;
};

std::shared_ptr<Engine::Making> Engine::make(const Chunk& chunk, double tempo, bool background)
{
    if (auto cached = cache_.find(chunk.key)) {
        auto making = std::make_shared<Making>(cached->rate);
        making->end(std::move(cached));
        return making;
    }
    auto making = std::make_shared<Making>(voice_->rate());
    // Holds no reference to `making`: the player's is the last, and its end waits for this.
    const auto work = [this, chunk, tempo, to = making.get()] {
        // A voice that does not stream hands its samples over only with the whole sound.
        SampleSink sink;
        if (voice_->streams())
            sink = [to](const std::int16_t* samples, std::size_t count) { to->add(samples, count); };
        to->end(sound_of(chunk, tempo, sink));
    };
    if (background || voice_->streams())
        making->run(std::async(std::launch::async, work));
    else
        work();
    return making;
}

std::shared_ptr<const Sound> Engine::sound_of(const Chunk& chunk, double tempo, const SampleSink& sink)
{
    if (auto cached = cache_.find(chunk.key))
        return cached;
    auto rendered = sink ? voice_->render(chunk.group, tempo, chunk.lead_ms, chunk.tail_ms, sink)
                         : voice_->render(chunk.group, tempo, chunk.lead_ms, chunk.tail_ms);
    if (!rendered)
        return nullptr;
    auto sound = std::make_shared<const Sound>(std::move(*rendered));
    cache_.put(chunk.key, sound);
    return sound;
}

std::optional<Sound> Engine::render(std::string_view utf8_text, int speed, std::string& error)
{
    const Plan plan = plan_text(utf8_text, speed, voice_->hears_sentence());
    if (!plan.error.empty()) {
        error = plan.error;
        return std::nullopt;
    }
    Sound all;
    all.rate = voice_->rate();
    for (const Chunk& chunk : plan.chunks) {
        const auto sound = sound_of(chunk, plan.tempo);
        if (!sound) {
            error = "the voice failed to synthesize";
            return std::nullopt;
        }
        all.samples.insert(all.samples.end(), sound->samples.begin(), sound->samples.end());
    }
    return all;
}

void Engine::wait_prefetch()
{
    if (prefetcher_.joinable())
        prefetcher_.join();
}

void Engine::run_prefetch()
{
    for (const std::string& text : countdown_texts()) {
        if (stop_)
            break;
        const Plan plan = plan_text(text, normal_speed, voice_->hears_sentence());
        for (const Chunk& chunk : plan.chunks)
            if (!stop_)
                sound_of(chunk, plan.tempo);
    }
    prefetch_done_ = true;
}

void Engine::run_player()
{
    std::unique_ptr<SoundOutput> output;
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_)
            break;
        Plan plan = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        // Silence that stood in for a missing sound server is given up at each text, so the
        // voice is heard again as soon as the server is back.
        if (output && output->stand_in())
            output.reset();

        bool first = true;
        // The next breath group is synthesized while this one plays, so the device never waits
        // for the voice between two groups (a lengthened pause, or a click on some devices). It
        // starts once this one is made, which a streaming voice is long before it is played.
        std::shared_ptr<Making> ahead;
        std::vector<std::int16_t> block;
        bool no_device = false;
        for (std::size_t index = 0; index < plan.chunks.size() && !stop_ && !no_device; ++index) {
            const auto making = ahead ? std::move(ahead) : make(plan.chunks[index], plan.tempo, false);
            ahead = nullptr;
            // Small blocks keep Release quick while the device buffer is full.
            const std::size_t most = static_cast<std::size_t>(std::max(making->rate(), 50)) / 50;
            for (std::size_t played = 0; !stop_;) {
                const bool ended = making->take(played, most, block, stop_);
                if (ended && !ahead && index + 1 < plan.chunks.size() && !stop_)
                    ahead = make(plan.chunks[index + 1], plan.tempo, true);
                if (block.empty()) {
                    if (ended)
                        break;
                    continue;
                }
                if (!output)
                    output = make_output_(making->rate());
                if (!output) {
                    no_device = true;
                    break;
                }
                if (first) {
                    first = false;
                    {
                        const std::lock_guard stamp(mutex_);
                        timing_.first_sample = std::chrono::steady_clock::now();
                        ++timing_.plays_started;
                    }
                    // Heard once what the device still holds of the text before has been played.
                    const int queued_ms = static_cast<int>(output->queued_seconds() * 1000);
                    if (play_log_) {
                        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch());
                        std::fprintf(play_log_, "%lld\t%zu\n", static_cast<long long>(ms.count()) + queued_ms,
                                     plan.chunks.size());
                        std::fflush(play_log_);
                    }
                    tap(0, nullptr, queued_ms, making->rate());
                }
                tap(1, block.data(), static_cast<int>(block.size()), making->rate());
                if (!output->write(block.data(), block.size())) {
                    // The server of a stream that has been idle may have gone and come back
                    // since: a new stream gets this block, rather than the text being lost.
                    output = make_output_(making->rate());
                    if (!output || !output->write(block.data(), block.size())) {
                        output.reset();
                        break;
                    }
                }
                played += block.size();
            }
            if (making->failed() && !stop_) {
                // Reported by the next play: this one has long told its caller that all is well.
                const std::string what = "breath group " + std::to_string(index + 1) + " of " +
                                         std::to_string(plan.chunks.size()) +
                                         " could not be synthesized (its helper failed or did not answer)";
                log(what);
                const std::lock_guard remember(mutex_);
                failure_ = what;
            }
        }
        if (!first)
            tap(2, nullptr, 0, 0);

        lock.lock();
        if (queue_.empty() && !stop_) {
            lock.unlock();
            if (output)
                output->drain(stop_);
            lock.lock();
            if (queue_.empty()) {
                busy_ = false;
                signal_silence();
            }
        }
    }
    busy_ = false;
    signal_silence();
    lock.unlock();
    if (output)
        output->discard();
}

}  // namespace koe
