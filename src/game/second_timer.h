// SPDX-License-Identifier: GPL-3.0-or-later
// The game's one-second tick: a timer of the kernel's monotonic clock, armed at start() and
// due every interval after it, so each tick is due at the same offset from the start of the
// move however late the ones before it were handled, and it wakes the window on its due
// time rather than on the event loop's next whole millisecond. Used as a QTimer is: no tick
// is delivered while the handler of the one before it still runs (a handler that waits for
// the voice lets other events through), and ticks missed meanwhile come as one.
#pragma once
#include <QObject>

#include <chrono>

class QSocketNotifier;

class SecondTimer : public QObject {
    Q_OBJECT
public:
    explicit SecondTimer(QObject* parent = nullptr);
    ~SecondTimer() override;
    SecondTimer(const SecondTimer&) = delete;
    SecondTimer& operator=(const SecondTimer&) = delete;

    void setInterval(int milliseconds) { interval_ = milliseconds > 0 ? milliseconds : 1; }
    int interval() const { return interval_; }
    // (Re)starts the period from now.
    void start();
    // (Re)starts the period from `origin`, a moment of the monotonic clock (steady_clock
    // reads the same clock): the first tick is due one interval after it, at once when
    // that has passed. A move's clock starts at the press, not when the window has
    // finished redrawing for it.
    void start(std::chrono::steady_clock::time_point origin);
    void stop();
    bool isActive() const { return active_; }
    // Milliseconds until the next tick is due; -1 when stopped.
    int remainingTime() const;

signals:
    void timeout();

private:
    void Fire();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    int interval_ = 1000;
    bool active_ = false;
    bool firing_ = false;
};
