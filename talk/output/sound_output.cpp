// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/sound_output.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <pulse/error.h>
#include <pulse/simple.h>

namespace koe {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps the timing of a real device with a short buffer: a write returns when the sound is at
// most `buffer` ahead of the clock, drain returns when it would have been heard to the end.
class SilentOutput : public SoundOutput {
public:
    SilentOutput(int rate, bool stand_in) : rate_(rate), stand_in_(stand_in) {}

    bool write(const std::int16_t*, std::size_t count) override
    {
        const auto now = Clock::now();
        if (end_ < now)
            end_ = now;
        end_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(count) / rate_));
        const auto ahead = end_ - Clock::now();
        if (ahead > buffer)
            std::this_thread::sleep_for(ahead - buffer);
        return true;
    }

    void drain(const std::atomic<bool>& stop) override
    {
        while (!stop.load() && Clock::now() < end_)
            std::this_thread::sleep_for(std::min<Clock::duration>(end_ - Clock::now(), std::chrono::milliseconds(5)));
    }

    void discard() override { end_ = Clock::now(); }
    std::string name() const override { return "silent"; }
    bool stand_in() const override { return stand_in_; }

    double queued_seconds() override
    {
        const auto now = Clock::now();
        return end_ > now ? std::chrono::duration<double>(end_ - now).count() : 0.0;
    }

private:
    static constexpr auto buffer = std::chrono::milliseconds(60);
    int rate_;
    bool stand_in_;
    Clock::time_point end_ = Clock::now();
};

// The sound libraries are opened at run time so a machine without them still speaks into silence.
class Library {
public:
    explicit Library(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle_)
            dlclose(handle_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    explicit operator bool() const { return handle_ != nullptr; }
    template <typename F>
    F get(const char* name) const
    {
        return handle_ ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
    }

private:
    void* handle_;
};

class PulseOutput : public SoundOutput {
public:
    static std::unique_ptr<SoundOutput> open(int rate)
    {
        auto out = std::unique_ptr<PulseOutput>(new PulseOutput());
        if (!out->lib_)
            return nullptr;
        out->new_ = out->lib_.get<decltype(&pa_simple_new)>("pa_simple_new");
        out->free_ = out->lib_.get<decltype(&pa_simple_free)>("pa_simple_free");
        out->write_ = out->lib_.get<decltype(&pa_simple_write)>("pa_simple_write");
        out->drain_ = out->lib_.get<decltype(&pa_simple_drain)>("pa_simple_drain");
        out->flush_ = out->lib_.get<decltype(&pa_simple_flush)>("pa_simple_flush");
        out->latency_ = out->lib_.get<decltype(&pa_simple_get_latency)>("pa_simple_get_latency");
        if (!out->new_ || !out->free_ || !out->write_ || !out->drain_ || !out->flush_)
            return nullptr;
        pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), 1};
        pa_buffer_attr attr;
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(rate * 2 / 10);  // 100 ms
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        int error = 0;
        out->stream_ = out->new_(nullptr, "くれない", PA_STREAM_PLAYBACK, nullptr, "announcement", &format, nullptr,
                                 &attr, &error);
        if (!out->stream_)
            return nullptr;
        return out;
    }

    ~PulseOutput() override
    {
        if (stream_)
            free_(stream_);
    }

    bool write(const std::int16_t* samples, std::size_t count) override
    {
        int error = 0;
        return write_(stream_, samples, count * 2, &error) == 0;
    }
    void drain(const std::atomic<bool>&) override
    {
        int error = 0;
        drain_(stream_, &error);
    }
    void discard() override
    {
        int error = 0;
        flush_(stream_, &error);
    }
    std::string name() const override { return "pulse"; }
    double queued_seconds() override
    {
        int error = 0;
        const pa_usec_t usec = latency_ ? latency_(stream_, &error) : 0;
        return usec == static_cast<pa_usec_t>(-1) ? 0.0 : static_cast<double>(usec) / 1e6;
    }

private:
    PulseOutput() : lib_("libpulse-simple.so.0") {}
    Library lib_;
    decltype(&pa_simple_new) new_ = nullptr;
    decltype(&pa_simple_free) free_ = nullptr;
    decltype(&pa_simple_write) write_ = nullptr;
    decltype(&pa_simple_drain) drain_ = nullptr;
    decltype(&pa_simple_flush) flush_ = nullptr;
    decltype(&pa_simple_get_latency) latency_ = nullptr;
    pa_simple* stream_ = nullptr;
};

void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

class AlsaOutput : public SoundOutput {
public:
    static std::unique_ptr<SoundOutput> open(int rate)
    {
        auto out = std::unique_ptr<AlsaOutput>(new AlsaOutput());
        if (!out->lib_)
            return nullptr;
        const auto set_handler = out->lib_.get<decltype(&snd_lib_error_set_handler)>("snd_lib_error_set_handler");
        const auto open_pcm = out->lib_.get<decltype(&snd_pcm_open)>("snd_pcm_open");
        const auto set_params = out->lib_.get<decltype(&snd_pcm_set_params)>("snd_pcm_set_params");
        out->writei_ = out->lib_.get<decltype(&snd_pcm_writei)>("snd_pcm_writei");
        out->recover_ = out->lib_.get<decltype(&snd_pcm_recover)>("snd_pcm_recover");
        out->drain_ = out->lib_.get<decltype(&snd_pcm_drain)>("snd_pcm_drain");
        out->drop_ = out->lib_.get<decltype(&snd_pcm_drop)>("snd_pcm_drop");
        out->prepare_ = out->lib_.get<decltype(&snd_pcm_prepare)>("snd_pcm_prepare");
        out->close_ = out->lib_.get<decltype(&snd_pcm_close)>("snd_pcm_close");
        out->delay_ = out->lib_.get<decltype(&snd_pcm_delay)>("snd_pcm_delay");
        out->rate_ = rate;
        if (!set_handler || !open_pcm || !set_params || !out->writei_ || !out->recover_ || !out->drain_ ||
            !out->drop_ || !out->prepare_ || !out->close_)
            return nullptr;
        set_handler(quiet_alsa);
        if (open_pcm(&out->pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            out->pcm_ = nullptr;
            return nullptr;
        }
        if (set_params(out->pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                       static_cast<unsigned>(rate), 1, 100000) < 0)
            return nullptr;
        return out;
    }

    ~AlsaOutput() override
    {
        if (pcm_)
            close_(pcm_);
    }

    bool write(const std::int16_t* samples, std::size_t count) override
    {
        while (count > 0) {
            snd_pcm_sframes_t n = writei_(pcm_, samples, count);
            if (n < 0)
                n = recover_(pcm_, static_cast<int>(n), 1) < 0 ? -1 : 0;
            if (n < 0)
                return false;
            samples += n;
            count -= static_cast<std::size_t>(n);
        }
        return true;
    }
    void drain(const std::atomic<bool>&) override
    {
        drain_(pcm_);
        prepare_(pcm_);
    }
    void discard() override
    {
        drop_(pcm_);
        prepare_(pcm_);
    }
    std::string name() const override { return "alsa"; }
    double queued_seconds() override
    {
        snd_pcm_sframes_t frames = 0;
        if (!delay_ || delay_(pcm_, &frames) < 0 || frames < 0)
            return 0.0;
        return static_cast<double>(frames) / rate_;
    }

private:
    AlsaOutput() : lib_("libasound.so.2") {}
    Library lib_;
    decltype(&snd_pcm_writei) writei_ = nullptr;
    decltype(&snd_pcm_recover) recover_ = nullptr;
    decltype(&snd_pcm_drain) drain_ = nullptr;
    decltype(&snd_pcm_drop) drop_ = nullptr;
    decltype(&snd_pcm_prepare) prepare_ = nullptr;
    decltype(&snd_pcm_close) close_ = nullptr;
    decltype(&snd_pcm_delay) delay_ = nullptr;
    int rate_ = 0;
    snd_pcm_t* pcm_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundOutput> make_silent_output(int rate)
{
    return std::make_unique<SilentOutput>(rate, false);
}

std::unique_ptr<SoundOutput> open_sound_output(int rate)
{
    const char* choice = std::getenv("KOE_SOUND");
    const std::string wanted = choice ? choice : "";
    if (wanted == "silent")
        return make_silent_output(rate);
    if (wanted.empty() || wanted == "pulse")
        if (auto out = PulseOutput::open(rate))
            return out;
    if (wanted.empty() || wanted == "alsa")
        if (auto out = AlsaOutput::open(rate))
            return out;
    return std::make_unique<SilentOutput>(rate, true);
}

}  // namespace koe
