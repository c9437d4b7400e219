// SPDX-License-Identifier: GPL-3.0-or-later
// What keeping the recovery copy costs: a running clock makes one at every tick. The
// window thread makes the bytes of the game and hands them to the writer thread, over
// 10,000 copies, first on a quiet disk and then while another thread keeps the disk busy
// with synced writes; the writer thread's own time per copy (the atomic write with its
// fsync) must leave it free before the next second's copy.
#include "../bench_row.h"
#include "storage/background_writer.h"
#include "storage/recovery.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The calling thread's own processor time, which a busy machine's other work does not add to.
double ThreadCpuUs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Returns the 99.9th percentile.
double PrintSpread(const char* label, const char* what, std::vector<double>& us)
{
    double sum = 0;
    for (double u : us)
        sum += u;
    std::sort(us.begin(), us.end());
    std::printf("%s: %s per copy: mean %.1f us, 99.9%% %.1f us, worst %.1f us over %zu copies\n", label, what,
                sum / us.size(), us[us.size() * 999 / 1000], us.back(), us.size());
    return us[us.size() * 999 / 1000];
}

GameFields AGame()
{
    GameFields g;
    g.Teban = kGote;
    g.Tesu = 87;
    g.NokoriTime = {1234, 456};
    g.KeikaTime = {0, 31};
    g.Taikyokusha = {"羽生", "藤井"};
    g.TaiKyokushaYomi = {"はぶ", "ふじい"};
    return g;
}

// Another program writing to the same disk: 1 MB at a time, synced.
class DiskLoad {
public:
    explicit DiskLoad(const fs::path& file)
        : thread_([this, file] {
            const std::string block(1 << 20, 'x');
            while (!stop_) {
                const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd < 0)
                    return;
                for (int i = 0; i < 8 && !stop_; ++i)
                    if (::write(fd, block.data(), block.size()) < 0)
                        break;
                ::fsync(fd);
                ::close(fd);
            }
        })
    {
    }
    ~DiskLoad()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void Run(const char* label, const fs::path& folder)
{
    constexpr int kCopies = 10000;
    BackgroundWriter writer(folder / kRecoveryFileName);
    GameFields g = AGame();
    const GameWindowState window{"竜王戦第7局", true};
    std::vector<double> wallUs, cpuUs;
    wallUs.reserve(kCopies);
    cpuUs.reserve(kCopies);
    const auto start = Clock::now();
    for (int i = 0; i < kCopies; ++i) {
        g.KeikaTime[kGote] = 31 + i;
        const LocalDateTime at{2026, 12, 15, 14, 3, i % 60, 0, 2};
        const double c0 = ThreadCpuUs();
        const auto t0 = Clock::now();
        writer.Write(RecoveryCopyBytes(g, window, true, at));
        wallUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        cpuUs.push_back(ThreadCpuUs() - c0);
    }
    const auto handedOver = Clock::now();
    writer.Flush();
    const double flushMs = std::chrono::duration<double, std::milli>(Clock::now() - handedOver).count();
    const double cpu = PrintSpread(label, "window thread's processor time", cpuUs);
    PrintSpread(label, "window thread's wall time", wallUs);
    // A copy at every tick comes out of the tick's time: far below a millisecond of the
    // window thread's processor, even on a busy disk.
    BenchRow(BenchFormat("recovery copy, window thread's CPU per copy (99.9 %%, %s)", label), "< 1000 us",
             BenchFormat("%.1f us", cpu), cpu < 1000);
    std::printf("%s: %.1f s for all copies; the last write finished %.1f ms after the last hand-over\n", label,
                std::chrono::duration<double>(handedOver - start).count(), flushMs);

    // The writer thread's own cost: one atomic, synced write after another.
    constexpr int kWrites = 50;
    const auto w0 = Clock::now();
    for (int i = 0; i < kWrites; ++i) {
        writer.Write(RecoveryCopyBytes(g, window, true, LocalDateTime{}));
        writer.Flush();
    }
    const double perCopyMs = std::chrono::duration<double, std::milli>(Clock::now() - w0).count() / kWrites;
    std::printf("%s: writer thread per synced copy: %.2f ms\n", label, perCopyMs);
    // A running clock hands over a copy every second: the writer must finish one well within
    // it, or the copy on disk falls more than a second behind the window.
    BenchRow(BenchFormat("recovery copy, writer thread per synced copy (%s)", label), "< 500 ms",
             BenchFormat("%.1f ms", perCopyMs), perCopyMs < 500);
}

} // namespace

int main()
{
    const fs::path folder = fs::temp_directory_path() / ("kurenai-recovery-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    Run("quiet disk", folder);
    {
        const DiskLoad load(folder / "load.bin");
        Run("busy disk", folder);
    }
    fs::remove_all(folder);
}
