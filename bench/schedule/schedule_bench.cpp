// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how long one simulated day (86,400 ticks of the wall clock under the default
// timetable) takes:
//   schedule_bench [days]   (default 2)
// - on the timetable rules with a stand-in window
// - on the real main window, offscreen, with its labels, pictures, pause and resume
#include "../bench_row.h"
#include "clock_driver.h"
#include "fake_desktop_services.h"
#include "fake_time_source.h"
#include "schedule/fake_schedule_host.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double RulesDay()
{
    FakeTimeSource time;
    FakeScheduleHost host(time);
    host.fields.IsSetTaikyokuTime = true;
    time.setTime(0, 0, 0, 300);
    const auto start = Clock::now();
    host.tickUntil(23, 59, 59);
    const double ms = MsSince(start);
    if (host.log.size() < 7)
        std::fprintf(stderr, "the day did not run its timetable (%zu events)\n", host.log.size());
    return ms;
}

double WindowDay(const QString& folda)
{
    FakeDesktopServices services;
    FakeTimeSource time;
    time.setTime(0, 0, 0, 300);
    TFormMain window(services, time, QFile::encodeName(folda).toStdString());
    const ClockDriver w = window;
    w.fields().IsSetTaikyokuTime = true;
    QTimer* const wallClock = w.widgets().TimerNow;
    wallClock->stop(); // the bench drives the ticks itself
    const auto start = Clock::now();
    for (int i = 0; i < 86'400; ++i) {
        w.wallClockTick();
        wallClock->stop();
        time.setTime(0, 0, 0, 300);
        time.advance(static_cast<std::int64_t>(i + 1) * 1000);
    }
    const double ms = MsSince(start);
    if (w.sideToMove() < 0)
        std::fprintf(stderr, "the scheduled start did not happen\n");
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int days = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;

    QTemporaryDir folder;
    const QString folda = folder.path() + u'/';
    QDir(folda).mkpath("Data");
    for (const char* name : {"Blue0.png", "Blue1.png", "星空0.png", "星空1.png"}) {
        QImage picture(360, 280, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        picture.save(folda + "Data/" + QString::fromUtf8(name));
    }

    double fastest = 0;
    for (int d = 0; d < days; ++d) {
        const double rules = RulesDay();
        const double window = WindowDay(folda);
        std::printf("simulated day %d: rules %.1f ms, window %.1f ms (86400 ticks, %.2f us per window tick)\n",
                    d + 1, rules, window, window * 1000.0 / 86'400);
        fastest = d == 0 ? window : std::min(fastest, window);
    }
    // The wall clock ticks once a second: a tenth of the running clock's 0.15 % is 150 us.
    const double perTick = fastest * 1000.0 / 86'400;
    BenchRow("wall-clock tick of the window, timetable included", "< 150 us", BenchFormat("%.1f us", perTick),
             perTick < 150);
    return 0;
}
