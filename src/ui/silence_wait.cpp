// SPDX-License-Identifier: GPL-3.0-or-later
#include "silence_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// A copy of the descriptor for the length of one step: a handler that runs meanwhile may
// release the engine, and with it the engine's own descriptor.
class OwnCopy {
public:
    explicit OwnCopy(int fd)
        : fd_(fcntl(fd, F_DUPFD_CLOEXEC, 0))
    {
    }
    ~OwnCopy()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    OwnCopy(const OwnCopy&) = delete;
    OwnCopy& operator=(const OwnCopy&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

bool SleepUntilSilenceOrEvent(int signalFd, int longestMs)
{
    if (signalFd < 0)
        return false;
    const OwnCopy fd(signalFd);
    if (fd.get() < 0)
        return false;
    // Only its presence matters: a readable descriptor wakes the event loop.
    QSocketNotifier notifier(static_cast<qintptr>(fd.get()), QSocketNotifier::Read);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(longestMs > 0 ? longestMs : 1);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Cleared whether or not it woke this step; the caller asks the voice afresh.
    pollfd ready{fd.get(), POLLIN, 0};
    if (poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN)) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto got = read(fd.get(), &count, sizeof count);
    }
    return true;
}
