// SPDX-License-Identifier: GPL-3.0-or-later
// 大会本部 with 200 boards, each sending its state once a second as a running clock does,
// for N seconds (10 by default):
//   hall_bench [--seconds=N]
// The states reach the window as the broker's thread hands them over (queued, spread
// over the second); printed are the CPU the window thread spent per second of wall time
// and the longest redraw of the table, against one frame.
#include "../bench_row.h"
#include "bench_state.h"
#include "hall/hall_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kBoards = 200;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    int seconds = 10;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            seconds = std::max(2, std::atoi(argv[i] + 10));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HallSettings settings;
    settings.event = "bench";
    HallWindow hall(settings, false);
    hall.show();

    double longestRefreshMs = 0;
    int second = 0;
    int sent = 0;
    qint64 receiveNs = 0;
    QTimer feed;
    // 200 boards a second: one every 5 ms, as they would arrive from many clocks.
    feed.setInterval(1000 / kBoards);
    QObject::connect(&feed, &QTimer::timeout, [&] {
        const int board = sent % kBoards + 1;
        if (board == 1)
            ++second;
        const std::string payload = BenchState(board, second, 1'800'000'000'000LL + second * 1000LL);
        QElapsedTimer t;
        t.start();
        hall.Receive("kurenai/bench/boards/" + std::to_string(board) + "/state", payload);
        receiveNs += t.nsecsElapsed();
        ++sent;
    });
    // Once a second a refresh of the table is timed with its painting, done at once: the
    // hall's own timer does the same four times a second.
    QTimer probe;
    probe.setInterval(1000);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QElapsedTimer t;
        t.start();
        hall.Refresh();
        hall.repaint();
        longestRefreshMs = std::max(longestRefreshMs, t.nsecsElapsed() / 1e6);
    });
    const double cpuStart = ThreadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    feed.start();
    probe.start();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    const double share = 100.0 * cpu / wallSeconds;
    std::printf("receive: %.1f ms in all\n", receiveNs / 1e6);
    BenchRow("大会本部のCPU (200盤, 毎秒)", "< 10% of a core", BenchFormat("%.1f%% (%d states in %.1f s)", share, sent, wallSeconds),
             share < 10.0);
    BenchRow("大会本部の表の更新と描画 (200盤)", "< 16.7 ms", BenchFormat("%.2f ms longest", longestRefreshMs),
             longestRefreshMs < 16.7);
    return hall.Boards().Count() == kBoards ? 0 : 1;
}
