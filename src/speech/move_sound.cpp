// SPDX-License-Identifier: GPL-3.0-or-later
#include "move_sound.h"

#include <mpg123.h>

#include <algorithm>
#include <chrono>

// Decodes an MP3 held in memory to mono 16-bit samples and plays them from a worker thread. Open
// and Play only record a request under mutex_ and signal wake_; Run collects the requests and
// releases the mutex before it touches the output, so a slow connection or write does not hold up
// a caller. Run calls Connect and Lose, which keep output_, everWorked_ and lost_ in step on that
// one thread, without a lock. Destruction sets stop_ and then joins the thread.
std::optional<koe::Sound> DecodeMp3(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    int status = MPG123_OK;
    const std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle(mpg123_new(nullptr, &status),
                                                                         &mpg123_delete);
    if (!handle) {
        error = mpg123_plain_strerror(status);
        return std::nullopt;
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Mono 16-bit at the file's own rate: the sound output resamples nothing itself.
    mpg123_format_none(handle.get());
    // mpg123_format_none emptied the table of accepted formats, so each rate the library supports
    // has to be added back before the stream is opened.
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle.get()) != MPG123_OK || bytes.empty() ||
        mpg123_feed(handle.get(), bytes.data(), bytes.size()) != MPG123_OK) {
        error = "not an MP3 file";
        return std::nullopt;
    }
    koe::Sound sound;
    std::vector<std::int16_t> block(4096);
    for (;;) {
        std::size_t done = 0;
        status = mpg123_read(handle.get(), block.data(), block.size() * sizeof(std::int16_t), &done);
        // A new format is no error: it tells the rate of the samples that follow, and the loop
        // reads on.
        if (status == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            sound.rate = static_cast<int>(rate);
        }
        // mpg123 counts bytes here, not samples: a full block is 8192 bytes and adds 4096 samples.
        sound.samples.insert(sound.samples.end(), block.begin(),
                             block.begin() + static_cast<std::ptrdiff_t>(done / sizeof(std::int16_t)));
        // The whole file was fed before the loop, so NEED_MORE means the input is used up, just as
        // DONE does.
        if (status == MPG123_NEED_MORE || status == MPG123_DONE)
            break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            error = mpg123_strerror(handle.get());
            return std::nullopt;
        }
    }
    if (sound.samples.empty()) {
        error = "no sound in the MP3 file";
        return std::nullopt;
    }
    return sound;
}

// thread_ is declared last in the class, so Run starts only after the mutex, the flags and the
// callbacks it uses have been constructed. A member declared after it would lose that guarantee.
MoveSound::MoveSound(koe::Sound sound, OutputFactory openOutput, Report report)
    : sound_(std::move(sound)), openOutput_(std::move(openOutput)), report_(std::move(report)),
      thread_([this] { Run(); })
{
}

MoveSound::~MoveSound()
{
    {
        const std::lock_guard lock(mutex_);
        // Changed under the mutex so that Run cannot test its condition, miss the change and then
        // sleep through the notification.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void MoveSound::Open()
{
    {
        const std::lock_guard lock(mutex_);
        openWanted_ = true;
    }
    wake_.notify_all();
}

void MoveSound::Play()
{
    {
        const std::lock_guard lock(mutex_);
        // Presses are counted but not queued: three that arrive before Run wakes are cleared
        // together and give one play.
        ++playsWanted_;
    }
    wake_.notify_all();
}

int MoveSound::Played() const
{
    const std::lock_guard lock(mutex_);
    return played_;
}

bool MoveSound::Connect()
{
    // A stand-in (silence where no device could be opened) plays nothing: the real one is
    // asked for again each time.
    if (output_ && !output_->stand_in())
        return true;
    output_ = openOutput_(sound_.rate);
    const bool working = output_ && !output_->stand_in();
    if (!working)
        return false;
    everWorked_ = true;
    // A first connection is not reported, only a return after a reported loss, so the reports come
    // in pairs of false and true.
    if (lost_) {
        lost_ = false;
        report_(true);
    }
    return true;
}

void MoveSound::Lose()
{
    // Dropping the output makes the next Connect call the factory again.
    output_.reset();
    // Said once; and only about an output that worked, so a machine without any sound says
    // nothing, as the voice does.
    if (everWorked_ && !lost_) {
        lost_ = true;
        report_(false);
    }
}

void MoveSound::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto wanted = [this] { return stop_ || openWanted_ || playsWanted_ > 0; };
        // While the output is lost, the wait also ends after kRetryMs without a request. Run then
        // goes on with play false, so that pass only tries to reconnect.
        if (lost_)
            wake_.wait_for(lock, std::chrono::milliseconds(kRetryMs), wanted);
        else
            wake_.wait(lock, wanted);
        if (stop_)
            break;
        const bool play = playsWanted_ > 0;
        // Cleared before the mutex is released, so a press during playback raises the count again:
        // that both cuts the loop below short and makes the next wait return at once.
        playsWanted_ = 0;
        openWanted_ = false;
        lock.unlock();

        const bool connected = Connect();
        bool complete = false;
        if (connected && play) {
            // From the beginning, whatever of the last press is still buffered dropped; in
            // small blocks, so a press that comes meanwhile starts it again at once.
            output_->discard();
            // A hundredth of a second: 441 samples at 44100 Hz. The minimum of 1 keeps the loop
            // advancing when the rate is below 100.
            const std::size_t block = static_cast<std::size_t>(std::max(sound_.rate / 100, 1));
            complete = true;
            for (std::size_t at = 0; at < sound_.samples.size(); at += block) {
                {
                    const std::lock_guard check(mutex_);
                    if (stop_ || playsWanted_ > 0) {
                        complete = false;
                        break;
                    }
                }
                const std::size_t n = std::min(block, sound_.samples.size() - at);
                if (!output_->write(sound_.samples.data() + at, n)) {
                    complete = false;
                    Lose();
                    break;
                }
            }
        }
        lock.lock();
        // Reached with complete still true only if every block was written; a new press, a stop or
        // a failed write leaves the count alone.
        if (complete)
            ++played_;
    }
    lock.unlock();
    output_.reset();
}
