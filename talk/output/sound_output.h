// SPDX-License-Identifier: GPL-3.0-or-later
// Where the samples go: the desktop's sound server, the ALSA default device, or, where there is
// no sound device at all, a silent clock that takes exactly as long as the sound would.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace koe {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Queues samples; blocks while the device's buffer is full, so writing keeps pace with playing.
    virtual bool write(const std::int16_t* samples, std::size_t count) = 0;
    // Returns once the last written sample has been played, or soon after `stop` is set.
    virtual void drain(const std::atomic<bool>& stop) = 0;
    // Drops whatever is still buffered.
    virtual void discard() = 0;
    virtual std::string name() const = 0;
    // True for the silence that stands in when no device could be opened: the caller asks for a
    // real output again later, so the sound comes back once the sound server does.
    virtual bool stand_in() const { return false; }

    // How long until a sample written now is heard: what the device still holds (0 when it
    // cannot say).
    virtual double queued_seconds() { return 0; }
};

// PulseAudio/PipeWire, then ALSA, then silence. KOE_SOUND=silent|pulse|alsa picks one.
std::unique_ptr<SoundOutput> open_sound_output(int rate);
std::unique_ptr<SoundOutput> make_silent_output(int rate);

}  // namespace koe
