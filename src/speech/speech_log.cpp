// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Turns each text handed to the voice into one escaped, tab-separated line and appends it to a
// file. Write takes the time from clock_, has SpeechLogLine build the whole line in memory, and
// passes it to the system in one call. A log that failed to open keeps its reason in error_ and
// ignores later writes.
const char* OutcomeName(SpeechOutcome outcome)
{
    switch (outcome) {
    case SpeechOutcome::Taken:
        return "taken";
    case SpeechOutcome::Refused:
        return "refused";
    case SpeechOutcome::NoVoice:
        return "no-voice";
    }
    return "?";
}

std::chrono::nanoseconds MonotonicNow()
{
    // libstdc++'s steady_clock is CLOCK_MONOTONIC.
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace

std::string SpeechLogLine(std::chrono::nanoseconds monotonic, std::string_view text, SpeechOutcome outcome)
{
    // Fractions of a millisecond are cut off, not rounded: 12,005,900,000 ns becomes 12005 ms and
    // prints as "12.005".
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(monotonic).count();
    char time[32];
    std::snprintf(time, sizeof time, "%lld.%03lld", ms / 1000, ms % 1000);
    std::string line = std::string(time) + "\t" + OutcomeName(outcome) + "\t";
    for (const char c : text) {
        // Where char is signed, the bytes of Japanese text are negative and would pass the test
        // for control characters below; unsigned, they are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            line += "\\\\";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            line += escaped;
        } else {
            line += c;
        }
    }
    return line + "\n";
}

SpeechLog::SpeechLog(const std::string& path, Clock clock) : clock_(clock ? std::move(clock) : Clock(MonotonicNow))
{
    // O_APPEND moves each write to the current end of the file, even when another process has
    // added lines since.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0)
        error_ = path + ": " + std::strerror(errno);
}

SpeechLog::~SpeechLog()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void SpeechLog::Write(std::string_view text, SpeechOutcome outcome)
{
    if (fd_ < 0)
        return;
    const std::string line = SpeechLogLine(clock_(), text, outcome);
    ssize_t written;
    // An interrupted call that returns -1 has written nothing, so repeating it cannot duplicate
    // the line.
    do
        written = ::write(fd_, line.data(), line.size());
    while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(line.size()) && !writeFailed_) {
        // Stays set for the life of the log: later lines are still attempted, but their failures
        // are not reported.
        writeFailed_ = true;
        std::fprintf(stderr, "kurenai: 声の記録を書き込めません: %s\n",
                     written < 0 ? std::strerror(errno) : "short write");
    }
}
