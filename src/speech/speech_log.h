// SPDX-License-Identifier: GPL-3.0-or-later
// A record of everything handed to the voice (kurenai --speech-log FILE): one line per
// text with the monotonic time it was handed over and what the voice made of it, so that
// a test, or an arbiter, can set what was said beside the figures of the clock.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

enum class SpeechOutcome { Taken, Refused, NoVoice };

// "12.345\ttaken\tせんて、…\n": seconds of the monotonic clock (CLOCK_MONOTONIC, the clock
// the voice's own log and other processes' times are on) to the millisecond, the outcome
// ("taken", "refused", "no-voice") and the text, with a backslash, a tab and the other
// control characters written as \\, \t and \xNN so that a line is always one text.
std::string SpeechLogLine(std::chrono::nanoseconds monotonic, std::string_view text, SpeechOutcome outcome);

class SpeechLog {
public:
    using Clock = std::function<std::chrono::nanoseconds()>;

    // Opens `path` for appending, creating it (mode 0644 less the umask). `clock` is the
    // monotonic clock's time; tests give one of their own.
    explicit SpeechLog(const std::string& path, Clock clock = {});
    ~SpeechLog();
    SpeechLog(const SpeechLog&) = delete;
    SpeechLog& operator=(const SpeechLog&) = delete;

    // False, with the reason in error(), when the file could not be opened.
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

    // Appends one line in a single write, so that it is on disk as a whole even if the
    // program ends right after and lines of two clocks sharing a file never interleave. A
    // failed write is told once on stderr; the clock goes on.
    void Write(std::string_view text, SpeechOutcome outcome);

private:
    int fd_ = -1;
    Clock clock_;
    std::string error_;
    bool writeFailed_ = false;
};
