// SPDX-License-Identifier: GPL-3.0-or-later
// The move sound: decoded once from its MP3 file, then played through the same sound output
// as the voice (the desktop's sound server, else ALSA) from a thread of its own, so a press
// never waits for the sound server and the sound starts within the server's own latency.
// When the server goes away the player says so once, keeps trying to reach it, and says
// so again when it is back; no window code here.
#pragma once
#include "../../talk/output/sound.h"
#include "../../talk/output/sound_output.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The samples of an MP3 file held in memory, mixed to mono; nothing and a reason when the
// bytes are not MP3 sound.
std::optional<koe::Sound> DecodeMp3(const std::vector<std::uint8_t>& bytes, std::string& error);

class MoveSound {
public:
    using OutputFactory = std::function<std::unique_ptr<koe::SoundOutput>(int rate)>;
    // Called on the player's thread when a sound output that worked is lost (false), and
    // when one is reached again after that (true).
    using Report = std::function<void(bool present)>;

    // How often a lost output is looked for again.
    static constexpr int kRetryMs = 1000;

    MoveSound(koe::Sound sound, OutputFactory openOutput, Report report);
    MoveSound(const MoveSound&) = delete;
    MoveSound& operator=(const MoveSound&) = delete;
    ~MoveSound();

    // Connects to the sound output in the background, so the first press is heard at once.
    void Open();
    // Plays the sound from its beginning, cutting short one still playing.
    void Play();

    // How many plays reached a working output to their end; for tests.
    int Played() const;

private:
    void Run();
    // True when there is a working output afterwards; reports a loss or a return.
    bool Connect();
    void Lose();

    const koe::Sound sound_;
    const OutputFactory openOutput_;
    const Report report_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool openWanted_ = false;
    int playsWanted_ = 0;
    int played_ = 0;

    // Only the player's thread touches these.
    std::unique_ptr<koe::SoundOutput> output_;
    bool everWorked_ = false;
    bool lost_ = false;

    std::thread thread_;
};
