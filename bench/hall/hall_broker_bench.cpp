// SPDX-License-Identifier: GPL-3.0-or-later
// 大会本部 on a real mosquitto with 200 boards, each its own connection sending its state
// once a second (retained, QoS 1) as a running clock does, for N seconds (10 by default):
//   hall_broker_bench [--seconds=N]
// The broker (started here on 127.0.0.1, a port the system chose) and the boards (a
// process of their own) are not the hall's: printed are the hall process's CPU (its
// window and its link's thread) per second of wall time, the broker's, the oldest state
// the table showed, the longest redraw and how far the hall's memory grew.
#include "../bench_row.h"
#include "bench_state.h"
#include "hall/hall_window.h"
#include "tournament/mqtt_link.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBoards = 200;
constexpr const char* kEvent = "bench";
// The first seconds fill the table; what is measured is the steady state after them.
constexpr int kWarmUpSeconds = 2;

int FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

bool Listening(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// The broker with anonymous clients and nothing kept on disk; its pid, or -1.
pid_t StartBroker(const std::filesystem::path& folder, int port)
{
    std::filesystem::create_directories(folder);
    chmod(folder.c_str(), 0755); // mosquitto started as root reads its file as its own user
    const auto conf = folder / "mosquitto.conf";
    std::ofstream(conf) << "listener " << port << " 127.0.0.1\nallow_anonymous true\npersistence false\n"
                        << "max_queued_messages 10000\nlog_dest none\n";
    chmod(conf.c_str(), 0644);
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/usr/sbin/mosquitto", "mosquitto", "-c", conf.c_str(), nullptr);
        _exit(127);
    }
    for (int i = 0; i < 100; ++i) {
        if (Listening(port))
            return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// utime + stime of a process, in seconds.
double ProcessCpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        if (i == 15)
            stime = std::stoll(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double SelfCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// The boards: a connection each, every board's state once a second, spread over the
// second as clocks started at different moments send them.
[[noreturn]] void RunBoards(int port, int seconds)
{
    BrokerSettings broker;
    broker.port = port;
    std::vector<std::unique_ptr<MqttLink>> links;
    for (int b = 1; b <= kBoards; ++b)
        links.push_back(std::make_unique<MqttLink>(broker, "bench-board" + std::to_string(b), std::nullopt,
                                                   std::vector<std::string>{}, LinkCallbacks{}));
    const auto start = std::chrono::steady_clock::now();
    for (int sent = 0; sent < kBoards * seconds; ++sent) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000LL * sent / kBoards));
        const int b = sent % kBoards + 1;
        const int second = sent / kBoards;
        links[static_cast<std::size_t>(b - 1)]->Keep(
            "kurenai/" + std::string(kEvent) + "/boards/" + std::to_string(b) + "/state",
            BenchState(b, second, QDateTime::currentMSecsSinceEpoch()));
    }
    links.clear();
    _exit(0);
}

} // namespace

int main(int argc, char* argv[])
{
    int seconds = 10;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            seconds = std::max(kWarmUpSeconds + 2, std::atoi(argv[i] + 10));
    if (access("/usr/sbin/mosquitto", X_OK) != 0) {
        BenchRow("大会本部のCPU (200盤, mosquitto経由)", "< 10% of a core", "mosquitto is not installed", false);
        return 0;
    }
    const auto folder = std::filesystem::temp_directory_path() / ("kurenai_hall_bench_" + std::to_string(getpid()));
    const int port = FreePort();
    const pid_t broker = StartBroker(folder, port);
    if (broker < 0) {
        std::filesystem::remove_all(folder);
        BenchRow("大会本部のCPU (200盤, mosquitto経由)", "< 10% of a core", "mosquitto did not start", false);
        return 1;
    }
    // Before any thread of this process: the boards' process is a copy of it.
    const pid_t boards = fork();
    if (boards == 0)
        RunBoards(port, seconds + 1);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HallSettings settings;
    settings.event = kEvent;
    settings.broker.port = port;
    HallWindow hall(settings);
    hall.show();

    double longestRefreshMs = 0;
    std::int64_t oldestShownMs = 0;
    int tick = 0;
    double cpuStart = 0, brokerStart = 0;
    long rssStart = 0;
    QElapsedTimer wall;
    // Once a second a refresh of the table is timed with its painting, and the oldest
    // state in it is noted: the hall's own timer refreshes four times a second.
    QTimer probe;
    probe.setInterval(1000);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ++tick;
        if (tick == kWarmUpSeconds) {
            cpuStart = SelfCpuSeconds();
            brokerStart = ProcessCpuSeconds(broker);
            rssStart = ResidentKiB();
            wall.start();
            return;
        }
        if (tick < kWarmUpSeconds)
            return;
        QElapsedTimer t;
        t.start();
        hall.Refresh();
        hall.repaint();
        longestRefreshMs = std::max(longestRefreshMs, t.nsecsElapsed() / 1e6);
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        for (const HallBoard& b : hall.Boards().InOrder())
            oldestShownMs = std::max(oldestShownMs, now - b.stateTime);
    });
    probe.start();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const double cpu = SelfCpuSeconds() - cpuStart;
    const double brokerCpu = ProcessCpuSeconds(broker) - brokerStart;
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    const long rssGrowth = ResidentKiB() - rssStart;
    const std::size_t seen = hall.Boards().Count();

    waitpid(boards, nullptr, 0);
    kill(broker, SIGKILL);
    waitpid(broker, nullptr, 0);
    std::filesystem::remove_all(folder);

    const double share = 100.0 * cpu / wallSeconds;
    BenchRow("大会本部のCPU (200盤, mosquitto経由)", "< 10% of a core",
             BenchFormat("%.1f%% (%zu boards, %.1f s; mosquitto %.1f%%)", share, seen, wallSeconds,
                         100.0 * brokerCpu / wallSeconds),
             share < 10.0 && seen == kBoards);
    // Each board sends once a second and the table follows four times a second.
    BenchRow("大会本部の表の最も古い状態 (200盤)", "< 1500 ms", BenchFormat("%lld ms", static_cast<long long>(oldestShownMs)),
             oldestShownMs < 1500);
    BenchRow("大会本部の表の更新と描画 (200盤, mosquitto経由)", "< 16.7 ms", BenchFormat("%.2f ms longest", longestRefreshMs),
             longestRefreshMs < 16.7);
    BenchRow("大会本部のメモリの増加 (200盤)", "< 2 MiB", BenchFormat("%ld KiB in %.1f s", rssGrowth, wallSeconds),
             rssGrowth < 2048);
    return seen == kBoards ? 0 : 1;
}
