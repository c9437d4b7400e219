// SPDX-License-Identifier: GPL-3.0-or-later
#include "second_timer.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

SecondTimer::SecondTimer(QObject* parent)
    : QObject(parent)
    , fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (fd_ < 0)
        qFatal("SecondTimer: no timer descriptor");
    notifier_ = new QSocketNotifier(static_cast<qintptr>(fd_), QSocketNotifier::Read, this);
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &SecondTimer::Fire);
}

SecondTimer::~SecondTimer()
{
    delete notifier_;
    close(fd_);
}

void SecondTimer::start()
{
    start(std::chrono::steady_clock::now());
}

void SecondTimer::start(std::chrono::steady_clock::time_point origin)
{
    using namespace std::chrono;
    itimerspec period{};
    period.it_interval.tv_sec = interval_ / 1000;
    period.it_interval.tv_nsec = static_cast<long>(interval_ % 1000) * 1000000;
    // Absolute on the kernel's monotonic count: the first tick one interval after the
    // origin, every later one a whole number of intervals after it. A due time already
    // passed expires at once. Zero would disarm the timer, so the earliest is 1 ns.
    const auto due = duration_cast<nanoseconds>(origin.time_since_epoch()) + milliseconds(interval_);
    const auto count = std::max<nanoseconds::rep>(due.count(), 1);
    period.it_value.tv_sec = static_cast<time_t>(count / 1000000000);
    period.it_value.tv_nsec = static_cast<long>(count % 1000000000);
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &period, nullptr);
    active_ = true;
    if (!firing_)
        notifier_->setEnabled(true);
}

void SecondTimer::stop()
{
    const itimerspec off{};
    timerfd_settime(fd_, 0, &off, nullptr);
    // A tick that fell due before the stop is not delivered after it.
    std::uint64_t missed = 0;
    [[maybe_unused]] const auto got = read(fd_, &missed, sizeof missed);
    active_ = false;
    notifier_->setEnabled(false);
}

int SecondTimer::remainingTime() const
{
    if (!active_)
        return -1;
    itimerspec left{};
    timerfd_gettime(fd_, &left);
    return static_cast<int>(left.it_value.tv_sec * 1000 + (left.it_value.tv_nsec + 999999) / 1000000);
}

void SecondTimer::Fire()
{
    std::uint64_t due = 0;
    if (read(fd_, &due, sizeof due) != static_cast<ssize_t>(sizeof due) || due == 0 || !active_)
        return;
    // Not again until this handler has returned, as with QTimer.
    notifier_->setEnabled(false);
    firing_ = true;
    emit timeout();
    firing_ = false;
    if (active_)
        notifier_->setEnabled(true);
}
