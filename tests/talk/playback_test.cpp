// SPDX-License-Identifier: GPL-3.0-or-later
// The library as the clock uses it: loaded by path, Play returns at once, IsPlay stays 1 exactly
// as long as the sound lasts (into silence here), texts queue, Release works mid-sentence.
#include "../support/process_temp_path.h"
#include "engine.h"
#include "koe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>
#include <sys/wait.h>

namespace {

using Clock = std::chrono::steady_clock;
const std::string program_dir = KURENAI_DIR;

struct Library {
    explicit Library(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle)
            return;
        create = reinterpret_cast<KoeCreateFn>(dlsym(handle, "AquesTalkDa_Create"));
        play = reinterpret_cast<KoePlayFn>(dlsym(handle, "AquesTalkDa_Play"));
        release = reinterpret_cast<KoeReleaseFn>(dlsym(handle, "AquesTalkDa_Release"));
        is_play = reinterpret_cast<KoeIsPlayFn>(dlsym(handle, "AquesTalkDa_IsPlay"));
    }
    ~Library()
    {
        if (handle)
            dlclose(handle);
    }
    bool complete() const { return handle && create && play && release && is_play; }

    void* handle;
    KoeCreateFn create = nullptr;
    KoePlayFn play = nullptr;
    KoeReleaseFn release = nullptr;
    KoeIsPlayFn is_play = nullptr;
};

double seconds_until_silent(const Library& lib, std::uintptr_t engine, double limit = 30)
{
    const auto start = Clock::now();
    while (lib.is_play(engine) == 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (std::chrono::duration<double>(Clock::now() - start).count() > limit)
            break;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double sound_seconds(const char* voice, const std::string& text)
{
    std::string error;
    auto engine = koe::Engine::create(program_dir + "/" + voice, error, koe::make_silent_output, false);
    const auto sound = engine ? engine->render(text, koe::normal_speed, error) : std::nullopt;
    return sound ? sound->seconds() : -1;
}

class LoadedVoice : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("KOE_SOUND", "silent", 1);
        ASSERT_TRUE(lib_.complete()) << dlerror();
        engine_ = lib_.create();
        ASSERT_NE(engine_, 0u);
    }
    void TearDown() override
    {
        if (engine_)
            lib_.release(engine_);
    }
    Library lib_{program_dir + "/f1/libkoe.so"};
    std::uintptr_t engine_ = 0;
};

// Room for synthesis and scheduling on a machine busy with other tests; far less than the
// seconds of sound a stuck IsPlay or a waiting Release would add.
constexpr double kSlack = 1.5;

TEST_F(LoadedVoice, IsPlayLastsAsLongAsTheSound)
{
    const std::string text = "たいきょくを/かいしします。";
    const double expected = sound_seconds("f1", text);
    ASSERT_GT(expected, 0.5);
    const auto before = Clock::now();
    ASSERT_EQ(lib_.play(engine_, text.c_str(), 110, 0, 0, 0), 0);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - before).count(), 0.1) << "Play must not wait";
    EXPECT_EQ(lib_.is_play(engine_), 1);
    const double took = seconds_until_silent(lib_, engine_);
    EXPECT_GT(took, expected - 0.05);
    EXPECT_LT(took, expected + kSlack) << "IsPlay must not outlast the sound";
    EXPECT_EQ(lib_.is_play(engine_), 0);
}

TEST_F(LoadedVoice, TextsHandedOverWhileSpeakingFollowInOrder)
{
    const std::string first = "たいきょくを/ちゅうだんします。";
    const std::string second = "<NUMK VAL=20 COUNTER=びょう>。";
    const double expected = sound_seconds("f1", first) + sound_seconds("f1", second);
    ASSERT_EQ(lib_.play(engine_, first.c_str(), 110, 0, 0, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(lib_.play(engine_, second.c_str(), 110, 0, 0, 0), 0);
    const double took = seconds_until_silent(lib_, engine_) + 0.1;
    EXPECT_GT(took, expected - 0.05);
    EXPECT_LT(took, expected + kSlack);
}

// Whoever listens through the tap hears exactly what the device gets: each text framed by
// its start and end, as many samples as the text's sound, at its rate, while it plays.
struct TapRecord {
    std::vector<int> events;
    std::size_t samples = 0;
    int rate = 0;
    std::vector<double> startedAt; // seconds after the play
    Clock::time_point played;
};

void Record(void* user, int event, const std::int16_t*, int count, int rate)
{
    auto* r = static_cast<TapRecord*>(user);
    if (event == 0) {
        r->rate = rate;
        r->startedAt.push_back(std::chrono::duration<double>(Clock::now() - r->played).count());
    }
    if (event == 1)
        r->samples += static_cast<std::size_t>(count);
    if (r->events.empty() || r->events.back() != event)
        r->events.push_back(event);
}

TEST_F(LoadedVoice, TheTapHearsEachTextAsItIsPlayed)
{
    const auto set_tap = reinterpret_cast<KoeSetSampleTapFn>(dlsym(lib_.handle, "Koe_SetSampleTap"));
    ASSERT_NE(set_tap, nullptr);
    TapRecord record;
    set_tap(engine_, &Record, &record);
    const std::string first = "たいきょくを/かいしします。";
    const std::string second = "<NUMK VAL=10 COUNTER=びょう>。";
    std::string error;
    auto renderer = koe::Engine::create(program_dir + "/f1", error, koe::make_silent_output, false);
    ASSERT_TRUE(renderer) << error;
    const auto a = renderer->render(first, koe::normal_speed, error);
    const auto b = renderer->render(second, koe::normal_speed, error);
    ASSERT_TRUE(a && b) << error;
    record.played = Clock::now();
    ASSERT_EQ(lib_.play(engine_, first.c_str(), 110, 0, 0, 0), 0);
    ASSERT_EQ(lib_.play(engine_, second.c_str(), 110, 0, 0, 0), 0);
    seconds_until_silent(lib_, engine_);
    set_tap(engine_, nullptr, nullptr);
    EXPECT_EQ(record.events, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(record.samples, a->samples.size() + b->samples.size());
    EXPECT_EQ(record.rate, a->rate);
    ASSERT_EQ(record.startedAt.size(), 2u);
    // The second starts as the first ends: the tap keeps the device's pace.
    EXPECT_GT(record.startedAt[1], a->seconds() - 0.1);
    // Once the tap is taken away, nothing more comes.
    const std::size_t heard = record.samples;
    ASSERT_EQ(lib_.play(engine_, second.c_str(), 110, 0, 0, 0), 0);
    seconds_until_silent(lib_, engine_);
    EXPECT_EQ(record.samples, heard);
}

// The silence signal becomes readable when the last queued text has been played, not before:
// a caller that sleeps in poll() on it wakes when IsPlay has turned 0.
TEST_F(LoadedVoice, SilenceSignalWakesAWaiterWhenTheLastTextEnds)
{
    const auto signal_of = reinterpret_cast<KoeSilenceSignalFn>(dlsym(lib_.handle, "Koe_SilenceSignal"));
    ASSERT_NE(signal_of, nullptr);
    const int fd = signal_of(engine_);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(signal_of(engine_ + 8), -1) << "an unknown handle has no signal";
    const auto drain = [fd] {
        pollfd p{fd, POLLIN, 0};
        std::uint64_t n = 0;
        if (poll(&p, 1, 0) == 1)
            [[maybe_unused]] const auto got = read(fd, &n, sizeof n);
    };
    drain();
    const std::string first = "たいきょくを/ちゅうだんします。", second = "<NUMK VAL=20 COUNTER=びょう>。";
    const double expected = sound_seconds("f1", first) + sound_seconds("f1", second);
    const auto before = Clock::now();
    ASSERT_EQ(lib_.play(engine_, first.c_str(), 110, 0, 0, 0), 0);
    ASSERT_EQ(lib_.play(engine_, second.c_str(), 110, 0, 0, 0), 0);
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, static_cast<int>((expected + 10) * 1000)), 1) << "the signal came";
    const double took = std::chrono::duration<double>(Clock::now() - before).count();
    EXPECT_EQ(lib_.is_play(engine_), 0) << "silent once signalled";
    EXPECT_GT(took, expected - 0.05) << "not at the end of the first text";
    EXPECT_LT(took, expected + kSlack);
    drain();
    EXPECT_EQ(poll(&p, 1, 0), 0) << "reading clears it";
}

TEST_F(LoadedVoice, RefusedTextsSpeakNothing)
{
    for (const char* bad : {"", "abc", "<NUM VAL=1", "<NUMK VAL=x COUNTER=ふん>", "\xff\xfe", "漢字です"}) {
        EXPECT_NE(lib_.play(engine_, bad, 110, 0, 0, 0), 0) << bad;
        EXPECT_EQ(lib_.is_play(engine_), 0) << bad;
    }
    EXPECT_NE(lib_.play(engine_, nullptr, 110, 0, 0, 0), 0);
}

TEST_F(LoadedVoice, ReleaseWhileSpeakingStopsAtOnce)
{
    ASSERT_EQ(lib_.play(engine_, "ていこくに/なりました。たいきょくを/かいしします。", 110, 0, 0, 0), 0);
    ASSERT_EQ(lib_.play(engine_, "たいきょくを/さいかいします。", 110, 0, 0, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(lib_.is_play(engine_), 1);
    const auto before = Clock::now();
    lib_.release(engine_);
    const double took = std::chrono::duration<double>(Clock::now() - before).count();
    EXPECT_LT(took, kSlack) << "Release must not wait for the queued texts";
    EXPECT_EQ(lib_.is_play(engine_), 0);
    EXPECT_NE(lib_.play(engine_, "あ", 110, 0, 0, 0), 0) << "a released handle is dead";
    engine_ = 0;
}

TEST_F(LoadedVoice, UnknownHandlesAreHarmless)
{
    EXPECT_EQ(lib_.is_play(engine_ + 8), 0);
    EXPECT_NE(lib_.play(12345, "あ", 110, 0, 0, 0), 0);
    lib_.release(12345);
    lib_.release(0);
}

TEST(TwoVoices, LiveInOneProcess)
{
    setenv("KOE_SOUND", "silent", 1);
    Library f1(program_dir + "/f1/libkoe.so");
    Library m2(program_dir + "/m2/libkoe.so");
    ASSERT_TRUE(f1.complete());
    ASSERT_TRUE(m2.complete());
    EXPECT_NE(f1.handle, m2.handle) << "each folder's copy is its own library";
    const auto a = f1.create();
    const auto b = m2.create();
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(f1.play(a, "こんなこ'えです。", 110, 0, 0, 0), 0);
    EXPECT_EQ(m2.play(b, "こんなこ'えです。", 110, 0, 0, 0), 0);
    EXPECT_EQ(f1.is_play(a), 1);
    EXPECT_EQ(m2.is_play(b), 1);
    f1.release(a);
    EXPECT_EQ(m2.is_play(b), 1) << "releasing one voice leaves the other speaking";
    seconds_until_silent(m2, b);
    m2.release(b);
}

// A voice folder that cannot speak gives no engine (the clock then shows its missing-voice
// message) and leaves no helper process running.
TEST(MissingVoice, CreateFailsWhenThePartsOfTheVoiceAreMissing)
{
    struct Case {
        const char* what;
        const char* ini;  // nullptr: no voice.ini at all
    };
    const Case cases[] = {
        {"no description", nullptr},
        {"MBROLA database missing", "engine=mbrola\ndatabase=/nonexistent/jp2\nphones=jp2\n"},
        {"mbrola program missing", "engine=mbrola\ndatabase=voice.db\nprogram=/nonexistent/mbrola\n"},
        {"HTS voice missing", "engine=hts\ndatabase=/nonexistent/voice.htsvoice\n"},
        {"koe-hts missing", "engine=hts\ndatabase=voice.db\n"},
        {"HTS voice unreadable by koe-hts", "engine=hts\ndatabase=voice.db\n"
                                            "program=" KURENAI_DIR "/m1/koe-hts\n"},
        {"unknown engine", "engine=espeak\ndatabase=voice.db\n"},
    };
    setenv("KOE_SOUND", "silent", 1);
    const auto folder = ProcessTempPath("koe_no_voice");
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(program_dir + "/f1/libkoe.so", folder / "libkoe.so");
        std::ofstream(folder / "voice.db") << "not a voice\n";
        if (c.ini)
            std::ofstream(folder / "voice.ini") << c.ini;
        {
            Library lib((folder / "libkoe.so").string());
            ASSERT_TRUE(lib.complete()) << c.what;
            EXPECT_EQ(lib.create(), 0u) << c.what;
        }
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << c.what << ": a helper is still running";
    }
    std::filesystem::remove_all(folder);
}

TEST(Prefetch, CountdownIsReadyInTheCache)
{
    std::string error;
    auto engine = koe::Engine::create(program_dir + "/f1", error, koe::make_silent_output, true);
    ASSERT_TRUE(engine) << error;
    engine->wait_prefetch();
    EXPECT_TRUE(engine->prefetch_done());
    const std::size_t prepared = engine->cache_bytes();
    EXPECT_GT(prepared, std::size_t((15 * 0.35 + 4 * 0.7) * 22050 * 2))
        << "fifteen countdown texts of about half a second and four of the last minute of about a second";
    // Speaking a countdown second takes it from the cache: nothing new is added.
    ASSERT_EQ(engine->play("<NUM VAL=7>。", koe::normal_speed), 0);
    while (engine->is_playing())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(engine->cache_bytes(), prepared);
    // So does the last minute of a sudden-death game (切れ負け), worded as the clock says it.
    for (const char* text : {"のこり<NUMK VAL=50 COUNTER=びょう>。", "のこり<NUMK VAL=40 COUNTER=びょう>。",
                             "のこり<NUMK VAL=30 COUNTER=びょう>。", "のこり<NUMK VAL=20 COUNTER=びょう>。",
                             "<NUMK VAL=10 COUNTER=びょう>。", "<NUM VAL=1>。"}) {
        ASSERT_TRUE(engine->render(text, koe::normal_speed, error)) << text << ": " << error;
        EXPECT_EQ(engine->cache_bytes(), prepared) << text << " was not prepared";
    }
}

// Two remaining times for one player: a voice that does not listen to the rest of the sentence
// takes the player's call from the cache, one that does (男声1) speaks it anew for each sentence.
TEST(Cache, PlayersCallIsSharedOnlyByVoicesDeafToTheSentence)
{
    struct Case {
        const char* voice;
        bool shares;
    };
    for (const Case c : {Case{"f1", true}, Case{"m2", true}, Case{"m1", false}}) {
        std::string error;
        auto engine = koe::Engine::create(program_dir + "/" + c.voice, error, koe::make_silent_output, false);
        ASSERT_TRUE(engine) << c.voice << ": " << error;
        ASSERT_TRUE(engine->render("せんて、やまださん、のこり<NUMK VAL=10 COUNTER=ふん>です。", koe::normal_speed, error))
            << c.voice << ": " << error;
        const std::size_t before = engine->cache_bytes();
        const auto second = engine->render("せんて、やまださん、のこり<NUMK VAL=5 COUNTER=ふん>です。", koe::normal_speed, error);
        ASSERT_TRUE(second) << c.voice << ": " << error;
        const std::size_t added = engine->cache_bytes() - before;
        if (c.shares)
            EXPECT_LT(added, second->bytes() * 3 / 4) << c.voice << ": the player's call was made again";
        else
            EXPECT_GE(added, second->bytes()) << c.voice << ": a group was taken from another sentence";
    }
}

// A device that plays in real time with a short buffer and notes each time it ran dry between
// two writes of one text for longer than a busy machine's scheduling could explain.
class DryRunCounter : public koe::SoundOutput {
public:
    DryRunCounter(int rate, std::shared_ptr<std::atomic<int>> dry) : rate_(rate), dry_(std::move(dry)) {}
    bool write(const std::int16_t*, std::size_t count) override
    {
        const auto now = Clock::now();
        if (started_ && now > end_ + std::chrono::milliseconds(40))
            ++*dry_;
        if (!started_ || end_ < now)
            end_ = now;
        started_ = true;
        end_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(count) / rate_));
        if (end_ - Clock::now() > std::chrono::milliseconds(60))
            std::this_thread::sleep_for(end_ - Clock::now() - std::chrono::milliseconds(60));
        return true;
    }
    void drain(const std::atomic<bool>& stop) override
    {
        while (!stop && Clock::now() < end_)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        started_ = false;
    }
    void discard() override {}
    std::string name() const override { return "dry-run counter"; }

private:
    int rate_;
    std::shared_ptr<std::atomic<int>> dry_;
    bool started_ = false;
    Clock::time_point end_;
};

// The next breath group is ready before the one playing has ended: the device never runs dry in
// the middle of a text, even with the slowest voice.
TEST(Playback, NextGroupIsReadyInTime)
{
    for (const char* voice : {"m1"}) {
        auto dry = std::make_shared<std::atomic<int>>(0);
        std::string error;
        auto engine = koe::Engine::create(
            program_dir + "/" + voice, error, [dry](int rate) { return std::make_unique<DryRunCounter>(rate, dry); },
            false);
        ASSERT_TRUE(engine) << error;
        for (int k = 0; k < 2; ++k) {
            const std::string text = "せんて、やまださん、のこり<NUMK VAL=" + std::to_string(11 + k) +
                                     " COUNTER=ふん>です。ご'て、かわぐちさん、のこり<NUMK VAL=" + std::to_string(21 + k) +
                                     " COUNTER=ふん>です。";
            ASSERT_EQ(engine->play(text, koe::normal_speed), 0);
            while (engine->is_playing())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Synthesizing each group only after the last one was written runs dry at most of the ten
        // group boundaries; one is allowed for a machine too busy to keep any schedule.
        EXPECT_LE(dry->load(), 1) << voice << ": the sound ran dry between breath groups";
    }
}

// Where the samples of one output went, and whether it is the silence that stands in for a
// missing sound server.
class CountingOutput : public koe::SoundOutput {
public:
    CountingOutput(bool stand_in, std::shared_ptr<std::atomic<std::size_t>> samples)
        : stand_in_(stand_in), samples_(std::move(samples))
    {
    }
    bool write(const std::int16_t*, std::size_t count) override
    {
        *samples_ += count;
        return true;
    }
    void drain(const std::atomic<bool>&) override {}
    void discard() override {}
    std::string name() const override { return stand_in_ ? "stand-in" : "counting"; }
    bool stand_in() const override { return stand_in_; }

private:
    bool stand_in_;
    std::shared_ptr<std::atomic<std::size_t>> samples_;
};

TEST(Playback, TheVoiceReturnsWhenTheSoundServerDoes)
{
    // The first text finds no server (the stand-in silence), the second finds it back.
    auto silenced = std::make_shared<std::atomic<std::size_t>>(0);
    auto heard = std::make_shared<std::atomic<std::size_t>>(0);
    auto opened = std::make_shared<std::atomic<int>>(0);
    std::string error;
    auto engine = koe::Engine::create(
        program_dir + "/m1", error,
        [=](int) -> std::unique_ptr<koe::SoundOutput> {
            return std::make_unique<CountingOutput>((*opened)++ == 0, *opened == 1 ? silenced : heard);
        },
        false);
    ASSERT_TRUE(engine) << error;
    for (const char* text : {"いち。", "に。"}) {
        ASSERT_EQ(engine->play(text, koe::normal_speed), 0);
        while (engine->is_playing())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(silenced->load(), 0u);
    EXPECT_GT(heard->load(), 0u) << "the voice stayed with the silence that stood in for the server";
    EXPECT_EQ(opened->load(), 2);
}

// A stream of a sound server that went away while it stood idle: every write fails.
class DeadOutput : public koe::SoundOutput {
public:
    bool write(const std::int16_t*, std::size_t) override { return false; }
    void drain(const std::atomic<bool>&) override {}
    void discard() override {}
    std::string name() const override { return "dead"; }
};

TEST(Playback, TheFirstTextAfterTheServerCameBackIsHeard)
{
    auto heard = std::make_shared<std::atomic<std::size_t>>(0);
    auto opened = std::make_shared<std::atomic<int>>(0);
    std::string error;
    auto engine = koe::Engine::create(
        program_dir + "/m1", error,
        [=](int) -> std::unique_ptr<koe::SoundOutput> {
            if ((*opened)++ == 0)
                return std::make_unique<DeadOutput>();
            return std::make_unique<CountingOutput>(false, heard);
        },
        false);
    ASSERT_TRUE(engine) << error;
    ASSERT_EQ(engine->play("いち。", koe::normal_speed), 0);
    while (engine->is_playing())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(heard->load(), 0u) << "the text went to the stream of the server that had gone";
}

TEST(SoundCache, StaysWithinItsBudget)
{
    koe::SoundCache cache(1000);
    auto sound = [](std::size_t samples) {
        auto s = std::make_shared<koe::Sound>();
        s->samples.resize(samples);
        return std::shared_ptr<const koe::Sound>(s);
    };
    cache.put("a", sound(200));
    cache.put("b", sound(200));
    ASSERT_TRUE(cache.find("a"));  // a is now the most recent
    cache.put("c", sound(200));
    EXPECT_LE(cache.bytes(), 1000u);
    EXPECT_TRUE(cache.find("a"));
    EXPECT_FALSE(cache.find("b")) << "the least recently used goes first";
    EXPECT_TRUE(cache.find("c"));
    cache.put("huge", sound(5000));
    EXPECT_FALSE(cache.find("huge"));
    EXPECT_LE(cache.bytes(), 1000u);
}

}  // namespace
