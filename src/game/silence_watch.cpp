// SPDX-License-Identifier: GPL-3.0-or-later
#include "silence_watch.h"

#include "../speech/speech_binding.h"

#include <QSocketNotifier>

#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace {

// How often the voice is asked when it has no signal of its own, and when it has one.
constexpr int kPollWithoutSignalMs = 5;
constexpr int kPollWithSignalMs = 250;

} // namespace

SilenceWatch::SilenceWatch(const SpeechBinding& speech, QObject* parent)
    : QObject(parent)
    , speech_(speech)
{
    poll_.setSingleShot(false);
    connect(&poll_, &QTimer::timeout, this, &SilenceWatch::Check);
}

SilenceWatch::~SilenceWatch()
{
    Disarm();
}

void SilenceWatch::Then(std::function<void()> next)
{
    waiting_.push_back(std::move(next));
    if (waiting_.size() == 1)
        Arm();
}

void SilenceWatch::Clear()
{
    waiting_.clear();
    Disarm();
}

void SilenceWatch::Arm()
{
    Disarm();
    const int signal = speech_.SilenceSignal();
    if (signal >= 0)
        fd_ = fcntl(signal, F_DUPFD_CLOEXEC, 0);
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(static_cast<qintptr>(fd_), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto got = read(fd_, &count, sizeof count);
            Check();
        });
    }
    // The first look comes from the event loop, after the handler that asked has ended.
    poll_.start(0);
}

void SilenceWatch::Disarm()
{
    poll_.stop();
    notifier_.reset();
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

void SilenceWatch::Check()
{
    poll_.setInterval(fd_ >= 0 ? kPollWithSignalMs : kPollWithoutSignalMs);
    if (waiting_.empty() || speech_.IsSpeaking())
        return;
    Disarm();
    // A continuation may wait for the next silence itself (a new text spoken): it is kept
    // for then, not run in this pass.
    std::vector<std::function<void()>> ready;
    ready.swap(waiting_);
    for (auto& next : ready)
        next();
    if (!waiting_.empty())
        Arm();
}
