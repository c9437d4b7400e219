// SPDX-License-Identifier: GPL-3.0-or-later
// 男声1 plays a breath group while koe-hts still vocodes it. Streaming changes when the samples
// come, never which: the blocks make up the very sound the whole group makes, whatever their
// sizes, at the common level, and a stop or a dying helper in the middle of a stream leaves only
// a true beginning of that sound behind.
#include "child_processes.h"
#include "announcements.h"
#include "engine.h"
#include "measures.h"
#include "voices/group_shaper.h"
#include "voices/hts_voice.h"
#include "voices/speech_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
const std::string program_dir = KURENAI_DIR;

// ---- The group's edges and level, block by block -------------------------------------------

struct Edges {
    const char* name;
    std::size_t count;
    int lead_ms, tail_ms;
    std::optional<double> gain;
};

void PrintTo(const Edges& e, std::ostream* out)
{
    *out << e.name;
}

// What the group becomes when all of it is at hand: the helper's 20 ms of silence either side
// cut or lengthened to the pauses asked for, a 5 ms raised-cosine fade at both ends of what was
// sent, then the level.
std::vector<std::int16_t> shaped_whole(const std::vector<std::int16_t>& in, int rate, const Edges& e)
{
    const std::size_t kept = std::min(std::size_t(rate) / 50, in.size() / 2);
    const std::size_t lead = std::size_t(rate) * std::size_t(e.lead_ms) / 1000;
    const std::size_t tail = std::size_t(rate) * std::size_t(e.tail_ms) / 1000;
    std::vector<std::int16_t> out(lead > kept ? lead - kept : 0, 0);
    out.insert(out.end(), in.begin() + long(lead < kept ? kept - lead : 0),
               in.end() - long(tail < kept ? kept - tail : 0));
    const std::size_t fade = std::min(std::size_t(rate) / 200, out.size() / 2);
    for (std::size_t k = 0; k < fade; ++k) {
        const double g = 0.5 - 0.5 * std::cos(std::numbers::pi * double(k) / double(fade));
        for (std::int16_t* s : {&out[k], &out[out.size() - 1 - k]})
            *s = static_cast<std::int16_t>(std::lround(*s * g));
    }
    out.resize(out.size() + (tail > kept ? tail - kept : 0), 0);
    if (e.gain)
        koe::apply_level(out, *e.gain);
    return out;
}

class GroupEdges : public testing::TestWithParam<Edges> {};

TEST_P(GroupEdges, AreTheSameWhateverTheBlocks)
{
    const Edges& e = GetParam();
    const int rate = 24000;
    std::mt19937 random(5);
    std::normal_distribution<double> speech(0, 6000);
    std::vector<std::int16_t> in(e.count);
    for (auto& s : in)
        s = static_cast<std::int16_t>(std::clamp(speech(random), -32768.0, 32767.0));
    const auto whole = shaped_whole(in, rate, e);

    for (const std::size_t block : {std::size_t(1), std::size_t(7), std::size_t(240), std::size_t(2048), e.count}) {
        koe::GroupShaper shaper(e.count, rate, 20, e.lead_ms, e.tail_ms, e.gain);
        std::vector<std::int16_t> out;
        for (std::size_t at = 0; at < in.size(); at += block)
            shaper.push(in.data() + at, std::min(block, in.size() - at), out);
        shaper.finish(out);
        EXPECT_EQ(out.size(), shaper.length()) << "blocks of " << block;
        EXPECT_TRUE(out == whole) << "blocks of " << block;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupEdges,
    testing::Values(Edges{"LeadLongerThanTheSilenceSent", 12000, 30, 200, std::nullopt},
                    Edges{"NoLeadCutsTheSilenceBefore", 12000, 0, 0, std::nullopt},
                    Edges{"ShortLeadAndTail", 12000, 10, 5, std::nullopt},
                    Edges{"WithTheLevelAndItsKnee", 12000, 30, 400, 3.5},
                    Edges{"GroupShorterThanItsFades", 100, 0, 0, 2.0}),
    [](const testing::TestParamInfo<Edges>& info) { return std::string(info.param.name); });

// ---- koe-hts -----------------------------------------------------------------------------------

// The processor time a process has used, in clock ticks (user and system).
long cpu_ticks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto paren = line.rfind(')');
    long utime = 0, stime = 0;
    if (paren == std::string::npos ||
        std::sscanf(line.c_str() + paren + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime,
                    &stime) != 2)
        return -1;
    return utime + stime;
}

// One breath group of several seconds: more samples than a pipe holds.
std::string long_group(int words = 4)
{
    std::string text;
    for (int k = 0; k < words; ++k)
        text += "たいきょくを/";
    return text + "かいしします。";
}

struct Spoken {
    const char* name;
    std::string text;
};

void PrintTo(const Spoken& s, std::ostream* out)
{
    *out << s.name;
}

struct Blocks {
    std::vector<std::int16_t> samples;
    std::size_t count = 0;
    void operator()(const std::int16_t* s, std::size_t n)
    {
        samples.insert(samples.end(), s, s + n);
        ++count;
    }
};

class HtsStream : public testing::TestWithParam<Spoken> {
protected:
    koe::HtsVoice voice_{program_dir + "/m1/koe-hts", measures::reference_voice};
};

// Every group of the text, streamed and sent only once vocoded: the same samples, and the
// blocks handed over make up the sound returned.
TEST_P(HtsStream, BlocksMakeUpTheWholeGroup)
{
    ASSERT_TRUE(voice_.start());
    const auto plan = koe::plan_text(GetParam().text, koe::normal_speed);
    ASSERT_FALSE(plan.chunks.empty());
    for (std::size_t c = 0; c < plan.chunks.size(); ++c) {
        const auto& chunk = plan.chunks[c];
        Blocks streamed, whole;
        const auto a =
            voice_.synthesize(chunk.group, plan.tempo, 0, {chunk.lead_ms, chunk.tail_ms, 1.0, std::ref(streamed), true});
        const auto b =
            voice_.synthesize(chunk.group, plan.tempo, 0, {chunk.lead_ms, chunk.tail_ms, 1.0, std::ref(whole), false});
        ASSERT_TRUE(a && b) << "group " << c;
        EXPECT_TRUE(a->samples == b->samples) << "group " << c << ": streaming changed the samples";
        EXPECT_TRUE(streamed.samples == a->samples) << "group " << c << ": the blocks are not the sound";
        EXPECT_TRUE(whole.samples == b->samples) << "group " << c;
        if (a->seconds() > 0.5) {
            EXPECT_GT(streamed.count, 3u) << "group " << c << " came in one piece";
        }
    }
}

// The level is set from the helper's prediction before the samples exist; measured on the
// finished groups it must still be the common level (-17 dBFS) within a decibel.
TEST_P(HtsStream, GroupsArriveAtTheCommonLevel)
{
    const auto plan = koe::plan_text(GetParam().text, koe::normal_speed);
    for (std::size_t c = 0; c < plan.chunks.size(); ++c) {
        const auto& chunk = plan.chunks[c];
        const auto sound =
            voice_.synthesize(chunk.group, plan.tempo, 0, {chunk.lead_ms, chunk.tail_ms, 1.0, nullptr, true});
        ASSERT_TRUE(sound) << "group " << c;
        EXPECT_NEAR(measures::active_level_dbfs(*sound), -17.0, 1.0) << "group " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HtsStream,
    testing::Values(Spoken{"Number", "<NUM VAL=7>。"}, Spoken{"Seconds", "<NUMK VAL=30 COUNTER=びょう>。"},
                    Spoken{"RemainingTime", "せんて、やまださん、のこり<NUMK VAL=10 COUNTER=ふん>です。"},
                    Spoken{"TwoSentences", "ていこくに/なりました。たいきょくを/かいしします。"},
                    Spoken{"WhisperedEnding", "こんなこ'えです。"},
                    Spoken{"ByoyomiNotice", announcement_texts()[9]}, Spoken{"LongGroup", long_group()}),
    [](const testing::TestParamInfo<Spoken>& info) { return std::string(info.param.name); });

// The first block leaves koe-hts long before it has done the group's work: counted in its own
// processor time, which another load on the machine does not change. (The parameters of the
// whole group come first, and they take longer the longer the group: with the vocoder as fast
// as it is, they are about half of the work, and a quarter of it at least is still to do when
// the first block goes. Without streaming, all of it would be done.)
TEST(HtsStreamTiming, FirstBlockComesBeforeTheGroupIsVocoded)
{
    koe::HtsVoice voice(program_dir + "/m1/koe-hts", measures::reference_voice);
    ASSERT_TRUE(voice.start());
    const auto helpers = our_children();
    ASSERT_EQ(helpers.size(), 1u);
    const auto plan = koe::plan_text(long_group(32), koe::normal_speed);
    ASSERT_EQ(plan.chunks.size(), 1u);
    const long before = cpu_ticks(helpers.front());
    long at_first = -1;
    const auto sound = voice.synthesize(plan.chunks[0].group, plan.tempo, 0,
                                        {30, 0, 1.0,
                                         [&](const std::int16_t*, std::size_t) {
                                             if (at_first < 0)
                                                 at_first = cpu_ticks(helpers.front());
                                         },
                                         true});
    const long after = cpu_ticks(helpers.front());
    ASSERT_TRUE(sound);
    RecordProperty("first_block_ticks", std::to_string(at_first - before));
    RecordProperty("group_ticks", std::to_string(after - before));
    ASSERT_GT(after - before, 20) << "the group is too short to tell";
    EXPECT_LT(at_first - before, (after - before) * 3 / 4)
        << "first block after " << at_first - before << " of " << after - before << " ticks";
}

// koe-hts killed after the first block: the group fails, what came before is the true beginning
// of the group, and the next group is made by a new helper.
TEST(HtsStreamFailure, HelperDyingMidStreamLeavesATrueBeginning)
{
    koe::HtsVoice voice(program_dir + "/m1/koe-hts", measures::reference_voice);
    ASSERT_TRUE(voice.start());
    const auto plan = koe::plan_text(long_group(), koe::normal_speed);
    const auto& group = plan.chunks[0].group;
    const auto full = voice.synthesize(group, plan.tempo, 0, {30, 0, 1.0, nullptr, true});
    ASSERT_TRUE(full);

    std::vector<std::int16_t> heard;
    const auto cut = voice.synthesize(group, plan.tempo, 0,
                                      {30, 0, 1.0,
                                       [&](const std::int16_t* s, std::size_t n) {
                                           if (heard.empty())
                                               for (const pid_t pid : our_children())
                                                   kill(pid, SIGKILL);
                                           heard.insert(heard.end(), s, s + n);
                                       },
                                       true});
    EXPECT_FALSE(cut) << "a group cut short was taken for whole";
    ASSERT_FALSE(heard.empty());
    ASSERT_LT(heard.size(), full->samples.size());
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), full->samples.begin()))
        << "what was played is not the group's beginning";

    const auto again = voice.synthesize(group, plan.tempo, 0, {30, 0, 1.0, nullptr, true});
    ASSERT_TRUE(again) << "no new helper";
    EXPECT_TRUE(again->samples == full->samples);
}

// ---- The engine --------------------------------------------------------------------------------

// Keeps what reaches the device, at the pace of a real one.
class Recorder : public koe::SoundOutput {
public:
    Recorder(int rate, std::shared_ptr<std::vector<std::int16_t>> kept)
        : device_(koe::make_silent_output(rate)), kept_(std::move(kept))
    {
    }
    bool write(const std::int16_t* samples, std::size_t count) override
    {
        kept_->insert(kept_->end(), samples, samples + count);
        return device_->write(samples, count);
    }
    void drain(const std::atomic<bool>& stop) override { device_->drain(stop); }
    void discard() override { device_->discard(); }
    std::string name() const override { return "recorder"; }

private:
    std::unique_ptr<koe::SoundOutput> device_;
    std::shared_ptr<std::vector<std::int16_t>> kept_;
};

// Released a moment into a text whose groups it plays while they are made: what reached the
// device is exactly the beginning of the text's sound, and nothing follows the release.
TEST(EngineStream, StopInTheMiddlePlaysATrueBeginning)
{
    const std::string text = "せんて、やまださん、" + long_group();
    std::string error;
    auto reference = koe::Engine::create(program_dir + "/m1", error, koe::make_silent_output, false);
    ASSERT_TRUE(reference) << error;
    const auto sound = reference->render(text, koe::normal_speed, error);
    ASSERT_TRUE(sound) << error;
    reference.reset();

    auto kept = std::make_shared<std::vector<std::int16_t>>();
    auto engine = koe::Engine::create(
        program_dir + "/m1", error, [kept](int rate) { return std::make_unique<Recorder>(rate, kept); }, false);
    ASSERT_TRUE(engine) << error;
    ASSERT_EQ(engine->play(text, koe::normal_speed), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Joins the player: nothing writes to `kept` after this.
    engine.reset();
    ASSERT_FALSE(kept->empty()) << "nothing was played";
    ASSERT_LT(kept->size(), sound->samples.size()) << "the release did not stop the text";
    EXPECT_TRUE(std::equal(kept->begin(), kept->end(), sound->samples.begin()))
        << "the samples played are not the beginning of the text's sound";
}

}  // namespace
