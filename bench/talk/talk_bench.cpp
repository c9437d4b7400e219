// Voice engine figures: real-time factor per voice over the clock's announcements, latency from
// Play to the first sample handed to the output (cached and new text), and the memory of one
// engine with its cache full. Prints one line per figure with its goal.
#include "engine.h"
#include "voice.h"
#include "voice_config.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const std::string program_dir = KURENAI_DIR;

const std::vector<std::string> texts = {
    "せんて、やまださん、のこり<NUMK VAL=10 COUNTER=ふん>です。",
    "ご'て、かわぐち、のこり<NUMK VAL=3 COUNTER=じかん>です。",
    "せんて、やまださん、のこり<NUMK VAL=1 COUNTER=じかん><NUMK VAL=30 COUNTER=ふん>です。",
    "せんて、やまださん、もちじかんが/なくなりました。これより、い'って/<NUMK VAL=30 COUNTER=びょう>いないに/さ'して/ください。",
    "<NUMK VAL=20 COUNTER=びょう>。",
    "<NUM VAL=7>。",
    "たいむお'ーばー。",
    "<NUMK VAL=42 COUNTER=て>で、ご'て/かわぐちさんの/か'ちです。",
    "ていこくに/なりました。たいきょくを/かいしします。",
    "こんなこ'えです。",
};

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

long rss_kb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void real_time_factor(const char* voice, double goal)
{
    std::string error;
    const auto config = koe::load_voice_config(program_dir + "/" + voice, error);
    auto synth = config ? koe::make_voice(*config, error) : nullptr;
    if (!synth) {
        std::printf("%-3s real-time factor: voice unavailable (%s)\n", voice, error.c_str());
        return;
    }
    double busy = 0, sound = 0;
    for (int round = 0; round < 3; ++round)
        for (const auto& text : texts) {
            const auto plan = koe::plan_text(text, koe::normal_speed);
            for (const auto& chunk : plan.chunks) {
                const auto start = Clock::now();
                const auto s = synth->render(chunk.group, plan.tempo, chunk.lead_ms, chunk.tail_ms);
                busy += seconds(Clock::now() - start);
                sound += s ? s->seconds() : 0;
            }
        }
    std::printf("%-3s real-time factor: %.4f  (%.1f s of speech in %.2f s; goal <= %.2f)\n", voice, busy / sound,
                sound, busy, goal);
}

double wait_first_sample(koe::Engine& engine, std::uint64_t started_before)
{
    for (;;) {
        const auto t = engine.timing();
        if (t.plays_started > started_before)
            return seconds(t.first_sample - t.accepted) * 1000;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void latency(const char* voice, double new_goal_ms)
{
    std::string error;
    double cached_worst = 0, cached_sum = 0, new_worst = 0, new_sum = 0;
    const int rounds = 5;
    for (int i = 0; i < rounds; ++i) {
        auto engine = koe::Engine::create(program_dir + "/" + voice, error, koe::make_silent_output, false);
        if (!engine) {
            std::printf("%-3s latency: voice unavailable (%s)\n", voice, error.c_str());
            return;
        }
        // A new text of about 2.5 s, then the same text again from the cache.
        const std::string text = "せんて、やまださん、のこり<NUMK VAL=" + std::to_string(10 + i) + " COUNTER=ふん>です。";
        auto started = engine->timing().plays_started;
        engine->play(text, koe::normal_speed);
        const double fresh = wait_first_sample(*engine, started);
        while (engine->is_playing())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        started = engine->timing().plays_started;
        engine->play(text, koe::normal_speed);
        const double cached = wait_first_sample(*engine, started);
        new_worst = std::max(new_worst, fresh);
        new_sum += fresh;
        cached_worst = std::max(cached_worst, cached);
        cached_sum += cached;
    }
    std::printf("%-3s latency Play->first sample: cached %.2f ms (worst %.2f; goal <= 5), new %.1f ms (worst %.1f; goal <= %.0f)\n",
                voice, cached_sum / rounds, cached_worst, new_sum / rounds, new_worst, new_goal_ms);
}

void memory_with_full_cache(const char* voice)
{
    const long before = rss_kb();
    std::string error;
    auto engine = koe::Engine::create(program_dir + "/" + voice, error, koe::make_silent_output, true);
    if (!engine)
        return;
    engine->wait_prefetch();
    // Distinct announcements until the cache stops growing: it is full and evicting.
    std::size_t last = 0;
    int stalls = 0;
    for (int n = 0; stalls < 20 && n < 100000; ++n) {
        const std::string text = "のこり<NUMK VAL=" + std::to_string(n) + " COUNTER=ふん>です。";
        engine->render(text, koe::normal_speed, error);
        const std::size_t now = engine->cache_bytes();
        stalls = now <= last ? stalls + 1 : 0;
        last = std::max(last, now);
    }
    const long after = rss_kb();
    std::printf("%-3s memory with full cache: %.1f MB cached, engine adds %.1f MB resident (goal <= 64)\n", voice,
                engine->cache_bytes() / 1048576.0, (after - before) / 1024.0);
}

}  // namespace

// With voice names as arguments, measures only those.
int main(int argc, char** argv)
{
    setenv("KOE_SOUND", "silent", 1);
    std::vector<std::string> voices = {"f1", "f2", "m1", "m2", "r1"};
    if (argc > 1)
        voices.assign(argv + 1, argv + argc);
    for (const auto& v : voices)
        real_time_factor(v.c_str(), v == "m1" ? 0.1 : 0.05);
    for (const auto& v : voices)
        latency(v.c_str(), 100);
    for (const auto& v : voices)
        if (v == "f1" || v == "m1")
            memory_with_full_cache(v.c_str());
    return 0;
}
