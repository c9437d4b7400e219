// SPDX-License-Identifier: GPL-3.0-or-later
// Each voice folder speaks every announcement: a sound of plausible length, with no silence
// where speech belongs, and the robot clearly unlike the voice it comes from.
#include "announcements.h"
#include "engine.h"
#include "voices/mbrola_voice.h"
#include "measures.h"
#include "text/moras.h"
#include "text/reading.h"
#include "output/wav.h"
#include "../support/param_name.h"
#include "../support/process_temp_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

const std::string program_dir = KURENAI_DIR;

struct Frames {
    std::vector<double> rms;  // per 10 ms
    double peak_rms = 0;
};

Frames frames_of(const koe::Sound& sound)
{
    Frames f;
    const std::size_t n = static_cast<std::size_t>(sound.rate) / 100;
    for (std::size_t at = 0; at + n <= sound.samples.size(); at += n) {
        double sum = 0;
        for (std::size_t k = 0; k < n; ++k)
            sum += double(sound.samples[at + k]) * sound.samples[at + k];
        f.rms.push_back(std::sqrt(sum / n));
        f.peak_rms = std::max(f.peak_rms, f.rms.back());
    }
    return f;
}

std::size_t mora_count(const std::string& text)
{
    std::size_t n = 0;
    for (const auto& g : koe::to_moras(koe::read_text(text)))
        for (const auto& p : g.phrases)
            n += p.moras.size();
    return n;
}

class VoiceFolder : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        std::string error;
        engine_ = koe::Engine::create(program_dir + "/" + GetParam(), error, koe::make_silent_output, false);
        ASSERT_TRUE(engine_) << error;
    }
    std::unique_ptr<koe::Engine> engine_;
};

TEST_P(VoiceFolder, SpeaksEveryAnnouncementWithoutGaps)
{
    for (const std::string& text : announcement_texts()) {
        std::string error;
        const auto sound = engine_->render(text, koe::normal_speed, error);
        ASSERT_TRUE(sound) << text << ": " << error;
        const double moras = static_cast<double>(mora_count(text));
        EXPECT_GT(sound->seconds(), 0.05 * moras) << text;
        EXPECT_LT(sound->seconds(), 0.25 * moras + 1.0) << text;

        const Frames f = frames_of(*sound);
        ASSERT_GT(f.peak_rms, 2000) << text << ": too quiet";
        const double floor = f.peak_rms * 0.02;
        std::size_t first = f.rms.size(), last = 0;
        for (std::size_t i = 0; i < f.rms.size(); ++i)
            if (f.rms[i] > floor) {
                first = std::min(first, i);
                last = i;
            }
        ASSERT_LT(first, last) << text;
        // Between the first and the last sound the only quiet stretches are the pauses the text
        // places at 、 and 。 and the closures of stops: never longer than the text's longest pause
        // with the fade of the vowel before it and the closure of a stop after it (together up to
        // 140 ms in 男声1, whose last vowel of a sentence fades for some 80 ms).
        int longest_pause_ms = 0;
        const koe::Plan plan = koe::plan_text(text, koe::normal_speed);
        for (std::size_t c = 0; c + 1 < plan.chunks.size(); ++c)
            longest_pause_ms = std::max(longest_pause_ms, plan.chunks[c].tail_ms);
        constexpr int fade_and_closure_ms = 150;
        std::size_t run = 0, longest = 0, loud = 0;
        for (std::size_t i = first; i <= last; ++i) {
            run = f.rms[i] > floor ? 0 : run + 1;
            longest = std::max(longest, run);
            loud += f.rms[i] > floor ? 1 : 0;
        }
        EXPECT_LE(longest * 10, std::size_t(longest_pause_ms + fade_and_closure_ms))
            << text << ": a silence inside the speech";
        EXPECT_GT(double(loud) / double(last - first + 1), 0.5) << text;
        // The speech starts almost at once: the clock's countdown cannot wait.
        EXPECT_LT(first * 10, 150u) << text;
    }
}

// Texts spoken on a schedule end before the next one is due, the pause after 。 included (the
// voice is busy until it has passed): the countdown says one text a second, the last minute of a
// game one every ten seconds, and a unit of extra time is announced as it starts. Unit numbers
// and units left go up to 99; the longest readings are among the cases.
TEST_P(VoiceFolder, ScheduledTextsEndWithinTheirSlot)
{
    struct Slot {
        double seconds;
        std::vector<std::string> texts;
    };
    std::vector<std::string> each_second = {"<NUMK VAL=10 COUNTER=びょう>。"};
    for (int k = 1; k <= 9; ++k)
        each_second.push_back("<NUM VAL=" + std::to_string(k) + ">。");
    const Slot slots[] = {
        {1.0, each_second},
        {10.0,
         {"のこり<NUMK VAL=50 COUNTER=びょう>。", "のこり<NUMK VAL=40 COUNTER=びょう>。",
          "のこり<NUMK VAL=30 COUNTER=びょう>。", "のこり<NUMK VAL=20 COUNTER=びょう>。",
          "せんて、やまださん、こうりょじかん、<NUMK VAL=1 COUNTER=かいめ>。のこり<NUMK VAL=9 COUNTER=かい>です。",
          "ご'て、かわぐちさん、こうりょじかん、<NUMK VAL=10 COUNTER=かいめ>。これが/さ'いごです。",
          "せんて、やまださん、こうりょじかん、<NUMK VAL=98 COUNTER=かいめ>。のこり<NUMK VAL=97 COUNTER=かい>です。",
          "ご'て、かわぐちさん、こうりょじかん、<NUMK VAL=99 COUNTER=かいめ>。これが/さ'いごです。"}},
    };
    for (const Slot& slot : slots) {
        double longest = 0;
        std::string longest_text;
        for (const std::string& text : slot.texts) {
            std::string error;
            const auto sound = engine_->render(text, koe::normal_speed, error);
            ASSERT_TRUE(sound) << text << ": " << error;
            EXPECT_LT(sound->seconds(), slot.seconds) << text;
            if (sound->seconds() > longest) {
                longest = sound->seconds();
                longest_text = text;
            }
        }
        RecordProperty("longest_within_" + std::to_string(int(slot.seconds)) + "s",
                       std::to_string(longest) + " " + longest_text);
    }
}

TEST_P(VoiceFolder, RefusesWhatItCannotRead)
{
    std::string error;
    EXPECT_FALSE(engine_->render("対局", koe::normal_speed, error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(engine_->play("<NUMK VAL=1 COUNTER=にん>", koe::normal_speed), 0);
    EXPECT_NE(engine_->play("たいむ", 10), 0);
    EXPECT_FALSE(engine_->is_playing());
}

INSTANTIATE_TEST_SUITE_P(Voices, VoiceFolder, testing::Values("f1", "f2", "m1", "m2", "r1"),
                         [](const auto& info) { return ParamName(info.param); });

// A text of a minute and a half without a single pause is still spoken, by both MBROLA symbol sets.
TEST(Voices, LongTextWithoutAPauseIsSpoken)
{
    std::string text;
    for (int k = 0; k < 200; ++k)
        text += "たいきょく";
    for (const char* voice : {"f1", "m2"}) {
        std::string error;
        auto engine = koe::Engine::create(program_dir + "/" + voice, error, koe::make_silent_output, false);
        ASSERT_TRUE(engine) << error;
        const auto sound = engine->render(text, koe::normal_speed, error);
        ASSERT_TRUE(sound) << voice << ": " << error;
        EXPECT_GT(sound->seconds(), 60.0) << voice;
    }
}

// A vowel held over hundreds of ー is spoken to its end, not dropped in silence.
TEST(Voices, VeryLongVowelIsSpoken)
{
    const std::string text = "あ" + [] {
        std::string marks;
        for (int k = 0; k < 200; ++k)
            marks += "ー";
        return marks;
    }() + "。";
    for (const char* voice : {"f1", "f2", "m1", "m2", "r1"}) {
        std::string error;
        auto engine = koe::Engine::create(program_dir + "/" + voice, error, koe::make_silent_output, false);
        ASSERT_TRUE(engine) << error;
        const auto sound = engine->render(text, koe::normal_speed, error);
        ASSERT_TRUE(sound) << voice << ": " << error;
        const Frames f = frames_of(*sound);
        const auto loud = std::count_if(f.rms.begin(), f.rms.end(), [&](double r) { return r > f.peak_rms * 0.05; });
        EXPECT_GT(double(loud) * 0.01, 10.0) << voice << ": seconds of sound in " << sound->seconds() << " s";
    }
}

// Pitch of each voiced 40 ms frame, 20 ms apart.
std::vector<double> pitch_track(const koe::Sound& s)
{
    std::vector<double> hz;
    for (const auto& point : measures::pitch_track(s))
        hz.push_back(point.hz);
    return hz;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double spread(const std::vector<double>& v)
{
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[sorted.size() * 9 / 10] - sorted[sorted.size() / 10];
}

// Long runs of 、 and of ん are spoken by every voice: mbrola gives up on a single phone of half a
// minute and renders nothing for the whole breath group.
TEST(Voices, LongPausesAndNasalsAreSpoken)
{
    std::string pauses = "あ", nasals = "あ";
    for (int k = 0; k < 250; ++k)
        pauses += "、";
    for (int k = 0; k < 400; ++k)
        nasals += "ん";
    pauses += "い。";
    nasals += "。";
    for (const char* voice : {"f1", "f2", "m1", "m2", "r1"}) {
        std::string error;
        auto engine = koe::Engine::create(program_dir + "/" + voice, error, koe::make_silent_output, false);
        ASSERT_TRUE(engine) << error;
        // 250 pauses of 160 ms; 400 ん of some 50 ms.
        for (const auto& [text, seconds] : {std::pair{pauses, 38.0}, std::pair{nasals, 15.0}}) {
            const auto sound = engine->render(text, koe::normal_speed, error);
            ASSERT_TRUE(sound) << voice << ": " << error;
            EXPECT_GT(sound->seconds(), seconds) << voice;
            EXPECT_EQ(engine->play(text, koe::normal_speed), 0) << voice;
        }
    }
}

// What mbrola cannot read is found in the phone list before mbrola runs.
TEST(Voices, PhoneListsMbrolaRefusesAreFound)
{
    struct Case {
        const char* pho;
        bool refused;
    };
    const std::string many_targets = [] {
        std::string line = "a 3000";
        for (int k = 0; k < 150; ++k)
            line += " " + std::to_string(k * 100 / 150) + " 120";
        return line + "\n";
    }();
    for (const auto& [pho, refused] : {Case{"_ 50\na 100 50 120\n_ 10000\n", false}, Case{"a 20000\n", false},
                                       Case{many_targets.c_str(), true}, Case{"a 25000\n", true},
                                       Case{"a\n", true}, Case{"_ 50\nQk x\n", true}})
        EXPECT_EQ(koe::pho_problem(pho).empty(), !refused) << pho;
}

// Women's voices speak above 170 Hz, men's below 160 Hz, and the melody moves with the accent.
TEST(Voices, PitchAndMelody)
{
    struct Expect {
        const char* voice;
        double low, high;
    };
    std::vector<double> spreads;
    for (const Expect& e : {Expect{"f1", 170, 400}, Expect{"f2", 170, 400}, Expect{"m1", 70, 160},
                            Expect{"m2", 70, 160}}) {
        std::string error;
        auto engine = koe::Engine::create(program_dir + "/" + e.voice, error, koe::make_silent_output, false);
        ASSERT_TRUE(engine) << error;
        const auto sound = engine->render("せんて、もちじかんが/なくなりました。", koe::normal_speed, error);
        ASSERT_TRUE(sound);
        const auto track = pitch_track(*sound);
        ASSERT_GT(track.size(), 10u) << e.voice;
        EXPECT_GT(median(track), e.low) << e.voice;
        EXPECT_LT(median(track), e.high) << e.voice;
        spreads.push_back(spread(track));
    }
    for (std::size_t v = 0; v < spreads.size(); ++v)
        EXPECT_GT(spreads[v], 12) << "voice " << v << " should follow the accent";
}

// kurenai-talk --wav writes a playable RIFF file; --reading prints the reading; refusals exit 1.
TEST(KurenaiTalk, WritesWavAndPrintsReadings)
{
    const std::string wav = ProcessTempPath("koe_test.wav").native();
    const std::string talk = program_dir + "/kurenai-talk";
    ASSERT_EQ(std::system((talk + " --voice m2 --wav " + wav + " \"たいきょくを/かいしします。\"").c_str()), 0);
    std::ifstream in(wav, std::ios::binary);
    std::string header(44, '\0');
    in.read(header.data(), 44);
    EXPECT_EQ(header.substr(0, 4), "RIFF");
    EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
    in.seekg(0, std::ios::end);
    EXPECT_GT(static_cast<long>(in.tellg()), 44 + 22050);  // more than half a second
    std::remove(wav.c_str());

    const std::string out = ProcessTempPath("koe_reading.txt").native();
    ASSERT_EQ(std::system((talk + " --reading \"<NUMK VAL=1 COUNTER=ふん>\" > " + out).c_str()), 0);
    std::ifstream reading(out);
    std::string line;
    std::getline(reading, line);
    EXPECT_EQ(line, "いっぷん");
    std::remove(out.c_str());

    EXPECT_NE(std::system((talk + " --reading 漢字 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((talk + " --voice zz --wav /dev/null あ 2>/dev/null").c_str()), 0);
}

// Without --voice, kurenai-talk speaks with 女声1; where that voice's data is not installed (a
// system without non-free), with the first voice that is, as the clock does, and says so. A voice
// asked for by name is never replaced.
TEST(KurenaiTalk, DefaultVoiceGivesWayToTheFirstInstalledOne)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::vector<std::string> missing;  // voices whose database is gone
        std::string args;
        int status;
        std::string said;  // on the error stream; empty: nothing
    };
    const std::vector<Case> cases{
        {"every voice installed", {}, "", 0, ""},
        {"no MBROLA voices", {"f1", "f2", "m2", "r1"}, "", 0, "speaking with 男声1 (m1)"},
        {"女声1 alone missing", {"f1"}, "", 0, "speaking with 女声2 (f2)"},
        {"女声1 asked for by name", {"f1", "f2", "m2", "r1"}, "--voice f1", 1, "voice f1 cannot speak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = ProcessTempPath("koe_talk_folder");
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(program_dir + "/kurenai-talk", folder / "kurenai-talk");
        for (const char* voice : {"f1", "f2", "m1", "m2", "r1"}) {
            fs::copy(program_dir + "/" + voice, folder / voice, fs::copy_options::recursive);
            if (std::find(c.missing.begin(), c.missing.end(), voice) == c.missing.end())
                continue;
            std::ifstream in(folder / voice / "voice.ini");
            std::string text, line;
            while (std::getline(in, line))
                text += (line.starts_with("database=") ? "database=/nonexistent/voice" : line) + "\n";
            in.close();
            std::ofstream(folder / voice / "voice.ini") << text;
        }
        const fs::path wav = folder / "out.wav", err = folder / "err.txt";
        const std::string command = (folder / "kurenai-talk").string() + " " + c.args + " --wav " + wav.string() +
                                    " \"たいきょくを/かいしします。\" 2>" + err.string();
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        std::ifstream errors(err);
        const std::string said((std::istreambuf_iterator<char>(errors)), {});
        if (c.said.empty()) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
        if (c.status == 0) {
            EXPECT_GT(fs::file_size(wav), 44u + 16000u) << "half a second of speech at least";
        }
        fs::remove_all(folder);
    }
}

}  // namespace
