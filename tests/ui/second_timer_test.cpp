// SPDX-License-Identifier: GPL-3.0-or-later
// The game's tick timer behaves as the QTimer it replaces where the clock's rules rely on it
// (no tick inside its own handler, none after a stop, a fresh period from each start), and
// its ticks stay on the grid of the start however long their handlers take.
#include "game/second_timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Runs the event loop until `done` or `limitMs`.
template <typename Done>
void RunUntil(Done done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

TEST(SecondTimer, NoTickInsideItsOwnHandlerAndMissedTicksComeAsOne)
{
    SecondTimer timer;
    timer.setInterval(20);
    int depth = 0, deepest = 0, ticks = 0;
    QObject::connect(&timer, &SecondTimer::timeout, [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        if (ticks == 1) {
            // A handler that waits as the voice's handlers do: events go on meanwhile.
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < 150)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        --depth;
    });
    timer.start();
    RunUntil([&] { return ticks >= 1 && depth == 0; }, 5000);
    ASSERT_EQ(ticks, 1) << "the seven ticks that fell due meanwhile were not delivered inside it";
    RunUntil([&] { return ticks >= 2; }, 5000);
    EXPECT_EQ(ticks, 2) << "they come as one after it";
    EXPECT_EQ(deepest, 1);
}

TEST(SecondTimer, StopDropsATickAlreadyDue)
{
    SecondTimer timer;
    timer.setInterval(10);
    int ticks = 0;
    QObject::connect(&timer, &SecondTimer::timeout, [&] { ++ticks; });
    timer.start();
    EXPECT_TRUE(timer.isActive());
    EXPECT_GT(timer.remainingTime(), 0);
    EXPECT_LE(timer.remainingTime(), 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(40)); // due, not yet delivered
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.remainingTime(), -1);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ticks, 0);
}

TEST(SecondTimer, AHandlerThatStopsItEndsTheTicksAndAStartInsideOneGoesOn)
{
    SecondTimer timer;
    timer.setInterval(10);
    int ticks = 0;
    QObject::connect(&timer, &SecondTimer::timeout, [&] {
        ++ticks;
        timer.stop();
        if (ticks == 1)
            timer.start(); // as a handler that restarts the clock after an announcement
    });
    timer.start();
    RunUntil([&] { return ticks >= 2; }, 5000);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(timer.isActive());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ticks, 2) << "stopped in the second handler, for good";
}

// Each tick is due a whole number of intervals after the start: a handler's own time does not
// push the ticks after it back, as re-arming from the end of each handler would (5 x 160 ms).
TEST(SecondTimer, HandlersTimeDoesNotAccumulate)
{
    SecondTimer timer;
    timer.setInterval(100);
    std::vector<qint64> at;
    QElapsedTimer since;
    QObject::connect(&timer, &SecondTimer::timeout, [&] {
        at.push_back(since.elapsed());
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    });
    since.start();
    timer.start();
    RunUntil([&] { return at.size() >= 5; }, 10000);
    ASSERT_EQ(at.size(), 5u);
    for (std::size_t k = 0; k < at.size(); ++k)
        EXPECT_GE(at[k], static_cast<qint64>(100 * (k + 1))) << "never early, tick " << k;
    EXPECT_LT(at.back(), 500 + 200) << "the fifth tick is due at 500 ms";
}

// Started from a moment already past (the press, before the window's work for the move), the
// ticks are due on that moment's grid; one due before the start comes at once, as one tick.
TEST(SecondTimer, StartFromAnEarlierOriginKeepsItsGrid)
{
    const struct {
        const char* what;
        int pastMs;   // how long before the start the origin lies
        int firstMs;  // when the first tick is due, from the start
        int secondMs; // and the second
    } cases[] = {
        {"origin 60 ms back", 60, 40, 140},
        {"origin more than an interval back", 130, 0, 70},
    };
    for (const auto& c : cases) {
        SecondTimer timer;
        timer.setInterval(100);
        std::vector<qint64> at;
        QElapsedTimer since;
        QObject::connect(&timer, &SecondTimer::timeout, [&] { at.push_back(since.elapsed()); });
        const auto origin = std::chrono::steady_clock::now() - std::chrono::milliseconds(c.pastMs);
        since.start();
        timer.start(origin);
        RunUntil([&] { return at.size() >= 2; }, 5000);
        ASSERT_EQ(at.size(), 2u) << c.what;
        EXPECT_GE(at[0], c.firstMs) << c.what << ": never early";
        EXPECT_LT(at[0], c.firstMs + 50) << c.what << ": due one interval after the origin, not after the start";
        EXPECT_GE(at[1], c.secondMs) << c.what;
        EXPECT_LT(at[1], c.secondMs + 50) << c.what << ": the next on the origin's grid";
    }
}

} // namespace
