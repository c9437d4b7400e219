// SPDX-License-Identifier: GPL-3.0-or-later
// The move sound decoded from the program's own file and played through a sound output that
// a test can take away and give back, as a sound server that stops and starts does.
#include "speech/move_sound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MoveSoundFile, DecodesToMonoSamples)
{
    std::string error;
    const auto sound = DecodeMp3(ReadAll(std::string(KURENAI_DIR) + "/Data/decision2.mp3"), error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->rate, 44100);
    EXPECT_GT(sound->seconds(), 0.1);
    EXPECT_LT(sound->seconds(), 0.5);
    int peak = 0;
    for (const std::int16_t s : sound->samples)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 8000) << "decoded to silence";
}

TEST(MoveSoundFile, RefusesWhatIsNotMp3)
{
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
        std::vector<std::uint8_t>(4000, 0),
    };
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_FALSE(DecodeMp3(bytes, error)) << bytes.size() << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

// The sound server as the test sets it: up or down. An output opened while it is up fails
// its writes once it goes down, as a stream of a server that has gone does; while it is down
// only the stand-in silence can be opened.
struct Server {
    std::atomic<bool> up{true};
    std::atomic<int> opened{0};
    std::atomic<std::size_t> heard{0};
};

class ServerOutput : public koe::SoundOutput {
public:
    ServerOutput(Server& server, bool standIn) : server_(server), standIn_(standIn) {}
    bool write(const std::int16_t*, std::size_t count) override
    {
        if (standIn_)
            return true;
        if (!server_.up)
            return false;
        server_.heard += count;
        return true;
    }
    void drain(const std::atomic<bool>&) override {}
    void discard() override {}
    std::string name() const override { return standIn_ ? "silent" : "server"; }
    bool stand_in() const override { return standIn_; }

private:
    Server& server_;
    bool standIn_;
};

class MoveSoundPlayer : public ::testing::Test {
protected:
    koe::Sound Sound() const
    {
        koe::Sound s;
        s.rate = 44100;
        s.samples.assign(8000, 1000);
        return s;
    }
    std::unique_ptr<MoveSound> Make()
    {
        return std::make_unique<MoveSound>(
            Sound(),
            [this](int) {
                ++server_.opened;
                return std::make_unique<ServerOutput>(server_, !server_.up);
            },
            [this](bool present) {
                const std::lock_guard lock(mutex_);
                reports_.push_back(present);
            });
    }
    std::vector<bool> Reports()
    {
        const std::lock_guard lock(mutex_);
        return reports_;
    }
    // Waits (up to five seconds) for `done`.
    template <typename F>
    static bool Eventually(F done)
    {
        for (int i = 0; i < 500 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }

    Server server_;
    std::mutex mutex_;
    std::vector<bool> reports_;
};

TEST_F(MoveSoundPlayer, EveryPressIsHeardWholeWhileTheServerIsUp)
{
    const auto player = Make();
    player->Open();
    for (int i = 1; i <= 3; ++i) {
        player->Play();
        ASSERT_TRUE(Eventually([&] { return player->Played() == i; })) << "press " << i;
    }
    EXPECT_EQ(server_.heard.load(), 3u * 8000u);
    EXPECT_EQ(server_.opened.load(), 1) << "one stream for every press, connected before the first";
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MoveSoundPlayer, SaysOnceThatTheServerIsGoneAndAgainWhenItIsBack)
{
    const auto player = Make();
    player->Play();
    ASSERT_TRUE(Eventually([&] { return player->Played() == 1; }));

    server_.up = false;
    player->Play();
    ASSERT_TRUE(Eventually([&] { return Reports().size() == 1; }));
    EXPECT_EQ(Reports(), std::vector<bool>{false});
    // Further presses and the player's own tries to reach the server say nothing more.
    player->Play();
    player->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(MoveSound::kRetryMs + 300));
    EXPECT_EQ(Reports(), std::vector<bool>{false});
    EXPECT_GE(server_.opened.load(), 3) << "the player does not look for the server again by itself";

    // Back without a press: the player finds it by itself.
    server_.up = true;
    ASSERT_TRUE(Eventually([&] { return Reports().size() == 2; })) << "the return of the server was not noticed";
    EXPECT_EQ(Reports(), (std::vector<bool>{false, true}));
    const std::size_t before = server_.heard;
    player->Play();
    ASSERT_TRUE(Eventually([&] { return server_.heard == before + 8000; })) << "the sound did not come back";
}

TEST_F(MoveSoundPlayer, AMachineWithoutSoundSaysNothing)
{
    server_.up = false;
    const auto player = Make();
    player->Open();
    player->Play();
    ASSERT_TRUE(Eventually([&] { return server_.opened >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(Reports().empty()) << "a sound that never worked is not reported lost";
    EXPECT_EQ(player->Played(), 0);
}

} // namespace
