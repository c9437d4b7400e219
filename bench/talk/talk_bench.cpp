// SPDX-License-Identifier: GPL-3.0-or-later
// Voice engine figures: each voice's processor time per second of speech over the clock's
// announcements against Open JTalk's on 男声1's model in the same run (and its real-time
// factor, for the log), latency from
// Play to the first sample handed to the output (cached and new text), the memory of one engine
// with its cache full, and how each voice sounds beside the reference synthesizer (Open JTalk with
// 男声1's model, when installed): active speech level, speaking rate, the share of accent falls
// the sound really makes (accent_falls.h says how that is judged), and 男声1's formant scale.
// Prints one line per figure with its goal.
#include "../bench_row.h"
#include "accent_falls.h"
#include "child_processes.h"
#include "announcements.h"
#include "engine.h"
#include "hts_durations.h"
#include "prosody/hts_labels.h"
#include "measures.h"
#include "text/moras.h"
#include "prosody/prosody.h"
#include "text/reading.h"
#include "voices/voice.h"
#include "voices/voice_config.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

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

double seconds_of(const timeval& t)
{
    return t.tv_sec + t.tv_usec / 1e6;
}

// Processor time of this process and of the processes it started: those it has reaped, and the
// helpers still running (their threads' time from /proc, to the nanosecond).
double cpu_with_helpers()
{
    rusage self{}, reaped{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &reaped);
    double total = seconds_of(self.ru_utime) + seconds_of(self.ru_stime) + seconds_of(reaped.ru_utime) +
                   seconds_of(reaped.ru_stime);
    for (const pid_t pid : our_children()) {
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        DIR* dir = opendir(tasks.c_str());
        if (!dir)
            continue;
        while (const dirent* task = readdir(dir)) {
            if (task->d_name[0] == '.')
                continue;
            std::ifstream schedstat(tasks + "/" + task->d_name + "/schedstat");
            double ns = 0;
            if (schedstat >> ns)
                total += ns / 1e9;
        }
        closedir(dir);
    }
    return total;
}

// Open JTalk rendering the texts with 男声1's model: its processor time per second of speech,
// less what it takes for one mora (loading its dictionary and the model), so that only its
// synthesis is counted, as the voices' is. 0 when it did not run.
struct ReferenceRun {
    std::string input, one_mora, output;
    double fixed = -1;
    double cpu_per_second()
    {
        const auto run = [&](const std::string& in) {
            const std::string command = std::string("open_jtalk -x ") + measures::reference_dictionary + " -m " +
                                        measures::reference_voice + " -ow " + output + " " + in + " 2>/dev/null";
            rusage before{}, after{};
            getrusage(RUSAGE_CHILDREN, &before);
            if (std::system(command.c_str()) != 0)
                return -1.0;
            getrusage(RUSAGE_CHILDREN, &after);
            return seconds_of(after.ru_utime) + seconds_of(after.ru_stime) - seconds_of(before.ru_utime) -
                   seconds_of(before.ru_stime);
        };
        if (fixed < 0)
            fixed = run(one_mora);
        const double cpu = run(input);
        const auto sound = measures::read_wav(output);
        if (fixed < 0 || cpu < 0 || !sound || sound->seconds() <= 0)
            return 0;
        return std::max(0.0, cpu - fixed) / sound->seconds();
    }
};

// Each voice's speed over the clock's announcements, in rounds of half a second or so that
// alternate with Open JTalk's: the voice's processor time per second of speech against
// Open JTalk's in the same round, with the median of the rounds' ratios as the figure (a
// machine shared with other work slows down now and then for a few seconds at a time, and
// both are slowed alike within a round). The real-time factor goes to the log.
void speed_against_reference(const std::vector<std::string>& names)
{
    struct Measured {
        std::string name;
        std::unique_ptr<koe::Voice> synth;
        bool hts = false;
        std::vector<double> factors, ratios;
        double busy = 0, sound = 0;
    };
    std::vector<Measured> voices;
    for (const auto& name : names) {
        std::string error;
        const auto config = koe::load_voice_config(program_dir + "/" + name, error);
        auto synth = config ? koe::make_voice(*config, error) : nullptr;
        if (!synth) {
            std::printf("%-3s speed: voice unavailable (%s)\n", name.c_str(), error.c_str());
            continue;
        }
        voices.push_back({name, std::move(synth), config->kind == koe::VoiceConfig::Kind::Hts, {}, {}, 0, 0});
    }
    const std::string stem = "/tmp/koe_bench_speed_" + std::to_string(getpid());
    ReferenceRun reference{stem + ".txt", stem + "_one.txt", stem + ".wav"};
    measures::write_reference_input(texts, reference.input);
    std::ofstream(reference.one_mora) << "あ\n";
    constexpr int rounds = 5;
    std::vector<double> reference_rates;
    for (int round = 0; round < rounds; ++round) {
        double reference_rate = 0;
        if (round % 2 == 0)
            reference_rate = reference.cpu_per_second();
        std::vector<double> rates;
        for (auto& v : voices) {
            double round_busy = 0, round_sound = 0;
            const double cpu_before = cpu_with_helpers();
            for (const auto& text : texts) {
                const auto plan = koe::plan_text(text, koe::normal_speed);
                for (const auto& chunk : plan.chunks) {
                    const auto start = Clock::now();
                    const auto s = v.synth->render(chunk.group, plan.tempo, chunk.lead_ms, chunk.tail_ms);
                    round_busy += seconds(Clock::now() - start);
                    round_sound += s ? s->seconds() : 0;
                }
            }
            rates.push_back(round_sound > 0 ? (cpu_with_helpers() - cpu_before) / round_sound : 0);
            v.factors.push_back(round_sound > 0 ? round_busy / round_sound : 0);
            v.busy += round_busy;
            v.sound += round_sound;
        }
        if (round % 2 == 1)
            reference_rate = reference.cpu_per_second();
        reference_rates.push_back(reference_rate);
        for (std::size_t i = 0; i < voices.size(); ++i)
            if (reference_rate > 0)
                voices[i].ratios.push_back(rates[i] / reference_rate);
    }
    std::remove(reference.input.c_str());
    std::remove(reference.one_mora.c_str());
    std::remove(reference.output.c_str());
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    std::printf("ref Open JTalk, processor time per second of speech (less its %.0f ms for one mora): median %.4f\n",
                1000 * std::max(0.0, reference.fixed), median(reference_rates));
    for (const auto& v : voices) {
        std::printf("%-3s real-time factor: %.4f, median of %d rounds (slowest round %.4f; all: %.1f s of speech in "
                    "%.2f s)\n",
                    v.name.c_str(), median(v.factors), rounds, *std::max_element(v.factors.begin(), v.factors.end()),
                    v.sound, v.busy);
        const double goal = v.hts ? 0.3 : 0.1;
        const std::string figure = BenchFormat("%s CPU a second of speech, x Open JTalk's", v.name.c_str());
        if (v.ratios.empty()) {
            BenchRow(figure, BenchFormat("<= %.1f x", goal), "not measured (no open_jtalk)", false);
            continue;
        }
        const double ratio = median(v.ratios);
        std::printf("%-3s processor time per second of speech: %.3f x Open JTalk's (rounds:", v.name.c_str(), ratio);
        for (const double r : v.ratios)
            std::printf(" %.3f", r);
        std::printf(")\n");
        BenchRow(figure, BenchFormat("<= %.1f x", goal), BenchFormat("%.3f x (median of %zu rounds)", ratio, v.ratios.size()),
                 ratio <= goal);
    }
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
        // A new text of about 2.5 s on a fresh engine, then the same text on another engine
        // that has it in its cache. Neither waits for the sound to end: closing the engine
        // stops it.
        const std::string text = "せんて、やまださん、のこり<NUMK VAL=" + std::to_string(10 + i) + " COUNTER=ふん>です。";
        for (const bool cached : {false, true}) {
            auto engine = koe::Engine::create(program_dir + "/" + voice, error, koe::make_silent_output, false);
            if (!engine) {
                std::printf("%-3s latency: voice unavailable (%s)\n", voice, error.c_str());
                return;
            }
            if (cached && !engine->render(text, koe::normal_speed, error))
                return;
            const auto started = engine->timing().plays_started;
            engine->play(text, koe::normal_speed);
            const double ms = wait_first_sample(*engine, started);
            (cached ? cached_sum : new_sum) += ms;
            double& worst = cached ? cached_worst : new_worst;
            worst = std::max(worst, ms);
        }
    }
    std::printf("%-3s latency Play->first sample: cached %.2f ms (worst %.2f; goal <= 5), new %.1f ms (worst %.1f; goal <= %.0f)\n",
                voice, cached_sum / rounds, cached_worst, new_sum / rounds, new_worst, new_goal_ms);
    BenchRow(BenchFormat("%s Play -> first sample, cached text (worst)", voice), "<= 5 ms",
             BenchFormat("%.2f ms", cached_worst), cached_worst <= 5);
    BenchRow(BenchFormat("%s Play -> first sample, new text (mean; worst)", voice),
             BenchFormat("< %.0f ms", new_goal_ms), BenchFormat("%.1f ms; %.1f ms", new_sum / rounds, new_worst),
             new_sum / rounds < new_goal_ms);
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
    BenchRow(BenchFormat("%s memory with its cache full", voice), "<= 64 MB", BenchFormat("%.1f MB", (after - before) / 1024.0),
             (after - before) / 1024.0 <= 64);
}

std::size_t moras_of(const std::vector<std::string>& all)
{
    std::size_t n = 0;
    for (const auto& text : all)
        for (const auto& group : koe::to_moras(koe::read_text(text)))
            for (const auto& phrase : group.phrases)
                n += phrase.moras.size();
    return n;
}

// Seconds of sound whose 10 ms frames are within 40 dB of the loudest: speech without the pauses.
double speaking_seconds(const koe::Sound& sound)
{
    const auto frames = measures::frames(sound);
    double loudest = 0;
    for (const auto& f : frames)
        loudest = std::max(loudest, f.rms);
    return 0.01 * double(std::count_if(frames.begin(), frames.end(), [&](const auto& f) { return f.rms > loudest / 100; }));
}

// The reference synthesizer's rendering of the texts, and its labels with their times in it.
struct Reference {
    koe::Sound sound;
    std::vector<accent::TimedLabel> labels;
};

std::optional<Reference> reference(double& busy)
{
    const std::string input = "/tmp/koe_bench_reference.txt", output = "/tmp/koe_bench_reference.wav",
                      trace = "/tmp/koe_bench_reference.trace";
    measures::write_reference_input(texts, input);
    const auto start = Clock::now();
    const std::string command = std::string("open_jtalk -x ") + measures::reference_dictionary + " -m " +
                                measures::reference_voice + " -ow " + output + " -ot " + trace + " " + input + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    busy = seconds(Clock::now() - start);
    auto sound = measures::read_wav(output);
    auto labels = accent::read_trace(trace);
    std::remove(input.c_str());
    std::remove(output.c_str());
    std::remove(trace.c_str());
    if (!sound)
        return std::nullopt;
    return Reference{std::move(*sound), std::move(labels)};
}

void print_falls(const char* who, const accent::Falls& f, const char* note)
{
    std::printf("%-3s accent falls realised: %d of %d measured (%.0f %%), %d marked%s\n", who, f.realised, f.measured,
                f.measured > 0 ? 100.0 * f.realised / f.measured : 0.0, f.marked, note);
}

// What the clock says in a game: every announcement, and the minutes and seconds it counts down.
std::vector<std::string> clock_texts()
{
    std::vector<std::string> all = announcement_texts();
    for (int n = 1; n <= 35; ++n) {
        all.push_back("のこり<NUMK VAL=" + std::to_string(n) + " COUNTER=ふん>です。");
        all.push_back("<NUMK VAL=" + std::to_string(n) + " COUNTER=びょう>。");
    }
    return all;
}

// The falls each group of the texts marks, found in what the voice renders for that group. The
// times of the phones come from the plan the voice follows: the prosody plan for MBROLA voices,
// the model's own durations for the HTS voice, whose speech begins `lead_ms` into the group.
std::optional<accent::Falls> accent_falls(const std::string& voice, const std::vector<std::string>& texts,
                                          const char* note = "")
{
    std::string error;
    const auto config = koe::load_voice_config(program_dir + "/" + voice, error);
    auto synth = config ? koe::make_voice(*config, error) : nullptr;
    if (!synth)
        return std::nullopt;
    if (config->range == 0) {
        std::printf("%-3s accent falls realised: none marked in its melody (a monotone voice)\n", voice.c_str());
        return std::nullopt;
    }
    const bool hts = config->kind == koe::VoiceConfig::Kind::Hts;
    std::optional<bench_hts::Durations> durations;
    if (hts)
        durations.emplace(config->database);
    const double shift = hts ? 1.0 : std::clamp(config->formants, 0.5, 2.0);
    accent::Falls falls, by_syllable;
    for (const auto& text : texts) {
        const auto plan = koe::plan_text(text, koe::normal_speed);
        for (const auto& chunk : plan.chunks) {
            const auto sound = synth->render(chunk.group, plan.tempo, chunk.lead_ms, chunk.tail_ms);
            if (!sound)
                continue;
            const auto labels = koe::hts_labels(chunk.group);
            std::vector<double> at;
            if (hts) {
                at = durations->of(labels, plan.tempo * config->speed);
                if (!at.empty())
                    at.front() = chunk.lead_ms / 1000.0;
            } else {
                // A formant shift plans the group faster and plays it slower by the same factor.
                koe::ProsodyStyle style;
                style.base_hz = config->pitch_hz / shift;
                style.range = config->range;
                style.tempo = plan.tempo * config->speed / shift;
                for (const auto& phone : koe::plan_prosody(chunk.group, style, chunk.lead_ms, chunk.tail_ms))
                    at.push_back(phone.ms / 1000.0 / shift);
            }
            const auto timed = accent::lay_out(labels, at, 0);
            const auto track = measures::pitch_track(*sound, 0.01);
            falls += accent::count_falls(timed, track);
            by_syllable += accent::count_falls(timed, track, accent::Judge::Syllable);
        }
    }
    print_falls(voice.c_str(), falls, note);
    // Where the falls missed by the mora are: a fall that comes after ー or ん instead of within it.
    if (hts)
        print_falls(voice.c_str(), by_syllable, (std::string(note) + ", judged by the syllable").c_str());
    return falls;
}

void how_it_sounds(const std::vector<std::string>& voices)
{
    const double moras = double(moras_of(texts));
    double reference_busy = 0;
    const auto ref = reference(reference_busy);
    std::vector<double> ref_spectrum;
    if (ref) {
        ref_spectrum = measures::long_term_spectrum(ref->sound);
        std::printf("ref real-time factor %.4f (whole process); active level %.1f dBFS; %.1f moras/s\n",
                    reference_busy / ref->sound.seconds(), measures::active_level_dbfs(ref->sound),
                    moras / speaking_seconds(ref->sound));
        print_falls("ref", accent::count_falls(ref->labels, ref->sound), " (on the accents it predicts itself)");
    } else {
        std::printf("ref reference synthesizer (open_jtalk) not installed\n");
    }
    std::vector<double> levels;
    std::optional<double> formant_scale;
    for (const auto& voice : voices) {
        std::string error;
        auto engine = koe::Engine::create(program_dir + "/" + voice, error, koe::make_silent_output, false);
        if (!engine)
            continue;
        koe::Sound all;
        for (const auto& text : texts)
            if (const auto s = engine->render(text, koe::normal_speed, error)) {
                all.rate = s->rate;
                all.samples.insert(all.samples.end(), s->samples.begin(), s->samples.end());
            }
        std::printf("%-3s active level %.1f dBFS (goal: all voices within 1 dB); %.1f moras/s", voice.c_str(),
                    measures::active_level_dbfs(all), moras / speaking_seconds(all));
        if (voice == "m1" && !ref_spectrum.empty()) {
            const double scale = measures::frequency_scale(measures::long_term_spectrum(all), ref_spectrum);
            std::printf("; formant scale against the reference %.3f (goal 1.00 +- 0.05)", scale);
            formant_scale = scale;
        }
        std::printf("\n");
        levels.push_back(measures::active_level_dbfs(all));
        const auto falls = accent_falls(voice, texts);
        if (voice == "m1" && falls && falls->measured > 0) {
            const double share = 100.0 * falls->realised / falls->measured;
            BenchRow("m1 marked accent falls realised", ">= 80 %", BenchFormat("%.0f %% of %d", share, falls->measured),
                     share >= 80);
            const auto spoken = clock_texts();
            const std::string note = " over " + std::to_string(spoken.size()) + " clock texts";
            if (const auto clock = accent_falls(voice, spoken, note.c_str()); clock && clock->measured > 0) {
                const double clock_share = 100.0 * clock->realised / clock->measured;
                BenchRow("m1 accent falls realised, clock texts", ">= 80 %",
                         BenchFormat("%.0f %% of %d", clock_share, clock->measured), clock_share >= 80);
            }
        }
    }
    if (formant_scale)
        BenchRow("m1 formant scale against the reference", "1.00 +- 0.05", BenchFormat("%.3f", *formant_scale),
                 std::abs(*formant_scale - 1) <= 0.05);
    if (levels.size() > 1) {
        const auto [low, high] = std::minmax_element(levels.begin(), levels.end());
        BenchRow("active level, loudest voice - quietest", "<= 1 dB", BenchFormat("%.2f dB", *high - *low),
                 *high - *low <= 1);
    }
}

}  // namespace

// With voice names as arguments, measures only those.
int main(int argc, char** argv)
{
    setenv("KOE_SOUND", "silent", 1);
    std::vector<std::string> voices = {"f1", "f2", "m1", "m2", "r1"};
    if (argc > 1)
        voices.assign(argv + 1, argv + argc);
    speed_against_reference(voices);
    for (const auto& v : voices)
        latency(v.c_str(), 10);
    for (const auto& v : voices)
        if (v == "f1" || v == "m1")
            memory_with_full_cache(v.c_str());
    how_it_sounds(voices);
    return 0;
}
