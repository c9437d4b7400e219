// SPDX-License-Identifier: GPL-3.0-or-later
// One voice engine: reads a text, synthesizes it breath group by breath group (from the cache when
// it can) and plays it on its own thread, one text after another.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/moras.h"
#include "output/sound.h"
#include "output/sound_cache.h"
#include "output/sound_output.h"
#include "voices/voice.h"
#include "voices/voice_config.h"

namespace koe {

// The speed the clock always asks for, and the range the engine accepts.
inline constexpr int normal_speed = 110;
inline constexpr int min_speed = 50;
inline constexpr int max_speed = 300;
inline constexpr std::size_t cache_budget = 32u << 20;

struct Chunk {
    std::string key;
    MoraGroup group;
    int lead_ms = 0;
    int tail_ms = 0;
};

// A text cut into breath groups ready for a voice; empty with `error` set when refused.
struct Plan {
    std::vector<Chunk> chunks;
    double tempo = 1.0;
    std::string error;
};

// With sentence_in_key, a group's cache key also names the sentence it stands in.
Plan plan_text(std::string_view utf8_text, int speed, bool sentence_in_key = true);

class Engine {
public:
    using OutputFactory = std::function<std::unique_ptr<SoundOutput>(int rate)>;

    // The engine of the voice described in `folder`; nothing (with a reason) when it cannot speak.
    static std::unique_ptr<Engine> create(const std::string& folder, std::string& error,
                                          OutputFactory output = open_sound_output, bool prefetch = true);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // play_accepted: speaking starts in the background. play_refused: the text or the speed cannot
    // be spoken, or the voice is known to fail on it. play_failed_before: not started, because
    // the text before it failed while it was being synthesized (after its play had accepted it);
    // each such failure is reported once, here and on stderr, and the next text is tried afresh.
    static constexpr int play_accepted = 0, play_refused = 1, play_failed_before = 2;
    int play(std::string_view utf8_text, int speed);
    bool is_playing() const;
    // A descriptor (an eventfd) that becomes readable each time the engine falls silent, so
    // that a caller can sleep in poll() until then instead of asking is_playing() again and
    // again. Reading it clears it; it stays open as long as the engine. -1 when unavailable.
    int silence_signal() const { return silence_fd_; }

    // Synthesizes without playing, for WAV files and tests.
    std::optional<Sound> render(std::string_view utf8_text, int speed, std::string& error);

    const VoiceConfig& config() const { return config_; }
    std::size_t cache_bytes() const { return cache_.bytes(); }
    bool prefetch_done() const { return prefetch_done_.load(); }
    void wait_prefetch();

    // When the last accepted text's first sample reached the output (for latency measurements).
    struct Timing {
        std::chrono::steady_clock::time_point accepted;
        std::chrono::steady_clock::time_point first_sample;
        std::uint64_t plays_started = 0;
    };
    Timing timing() const;

    // Who else hears what is played (see KoeSampleTap in koe.h); null for nobody.
    using Tap = void (*)(void* user, int event, const std::int16_t* samples, int count, int rate);
    void set_tap(Tap tap, void* user);

private:
    class Making;

    Engine(VoiceConfig config, std::unique_ptr<Voice> voice, OutputFactory output);
    // The chunk's sound from the cache, or made by the voice and kept there; a streaming
    // voice's samples also go to `sink` as they are made.
    std::shared_ptr<const Sound> sound_of(const Chunk& chunk, double tempo, const SampleSink& sink = {});
    // The chunk's sound, from the cache or as the voice makes it (on a thread of its own when
    // `background` or when the voice streams, so that it can be played while it is made).
    std::shared_ptr<Making> make(const Chunk& chunk, double tempo, bool background);
    void run_player();
    void run_prefetch();
    void log(const std::string& what) const;
    void signal_silence();

    VoiceConfig config_;
    std::unique_ptr<Voice> voice_;
    OutputFactory make_output_;
    SoundCache cache_{cache_budget};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Plan> queue_;
    bool busy_ = false;
    // Why the last synthesis of an accepted text failed, until the next play reports it.
    std::string failure_;
    Timing timing_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> prefetch_done_{false};
    std::thread player_;
    std::thread prefetcher_;
    int silence_fd_ = -1;
    // Held while the tap is called, so that set_tap waits for a call under way.
    std::mutex tap_mutex_;
    Tap tap_ = nullptr;
    void* tap_user_ = nullptr;
    void tap(int event, const std::int16_t* samples, int count, int rate);
    // KOE_PLAY_LOG: a file that gets a line for each text the engine starts playing, with the
    // wall-clock time its first sample is heard (milliseconds since 1970) and its number of
    // breath groups, for tests that compare what others heard.
    std::FILE* play_log_ = nullptr;
};

}  // namespace koe
