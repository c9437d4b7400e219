// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the running clock on the real time of this machine:
//   clock_bench [ticks]     (default 30 ticks; the CPU figure covers the same span)
//   clock_bench start-up    (ends at the first paint: for callgrind's count of instructions, and
//                            the start-ups measured against the bare window's)
//   clock_bench ticks N     (only N ticks of a running clock after ten that warm it up (the
//                            move's own work, the letters' first drawing), for callgrind's
//                            count of their instructions: valgrind --tool=callgrind
//                            clock_bench ticks 5)
// Each figure with a limit is a ratio to what the barest program (bare_clock.cpp) takes in the
// same run: the two run side by side in the same seconds, or start one after the other in
// rounds, and the ratio is the median of the rounds'. The absolute figures go to the log.
// - start-up: from main to the first painted window, with the steps on the way; on the X
//   server named by BENCH_DISPLAY (make bench starts an Xvfb) against the bare window's
// - tick accuracy: worst lateness of each tick against its due time, a whole number of
//   seconds after the start of the move (the tick's own work included)
// - CPU and wake-ups of a running clock without speech, with the widgets each tick repaints,
//   and its memory, against the bare programs running beside it
// - CPU of a wait for silence of 5 s, which ends on the voice's own signal
// The figures with goals are printed as rows of make bench's table (bench_row.h).
#include "bench_program_folder.h"
#include "process_figures.h"
#include "../bench_row.h"
#include "clock/time_source.h"
#include "clock_driver.h"
#include "fake_desktop_services.h"
#include "fake_voice.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

// Microseconds of the monotonic clock, which every process reads alike.
long long MonotonicUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A program run on `display` (offscreen when empty).
QProcessEnvironment EnvironmentFor(const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display.isEmpty()) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
    }
    return env;
}

// From starting `program` in a process of its own to the end of its first paint, in ms:
// its loading and linking included, its own setting up of a program folder (the line
// "set-up N us") left out. -1 when it could not be read.
double FirstPaintOf(const QString& program, const QStringList& arguments, const QString& display)
{
    QProcess child;
    child.setProcessEnvironment(EnvironmentFor(display));
    child.setStandardErrorFile(QProcess::nullDevice());
    const long long launched = MonotonicUs();
    child.start(program, arguments);
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return -1;
    long long paintedAt = -1, setUp = 0;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("painted at monotonic "))
            paintedAt = line.mid(21).toLongLong();
        else if (line.startsWith("set-up "))
            setUp = line.mid(7).split(' ').first().toLongLong();
    }
    return paintedAt < 0 ? -1 : (paintedAt - launched - setUp) / 1000.0;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A bare program run beside the clock: started, ready after its start-up, its ticks begun
// when the clock's are, and its rounds read at the end.
class Beside {
public:
    Beside(const QString& program, const char* kind, int ticks, int roundTicks)
    {
        process_.setProcessEnvironment(EnvironmentFor({}));
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(program, {kind, "beside", QString::number(ticks), QString::number(roundTicks)});
    }
    bool WaitUntilReady()
    {
        while (process_.waitForReadyRead(10000))
            if (process_.canReadLine() && process_.readLine().startsWith("ready"))
                return true;
        return false;
    }
    void Go() { process_.write("go\n"); }
    // Its rounds and its resident memory in kB, once it has ended.
    std::vector<RoundFigures> Rounds(long& residentKb)
    {
        process_.waitForFinished(60000);
        std::vector<RoundFigures> rounds;
        for (const QByteArray& line : process_.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 4 && f[0] == "round")
                rounds.push_back({f[1].toDouble(), f[2].toLong(), f[3].toDouble()});
            else if (f.size() == 2 && f[0] == "resident")
                residentKb = f[1].toLong();
        }
        return rounds;
    }

private:
    QProcess process_;
};

// Counts paint events by widget, for the repaints of a tick.
class PaintCount : public QObject {
public:
    bool counting = false;
    bool painted = false;
    QHash<QString, int> byWidget;
    int total = 0;
    std::function<void()> onFirstPaint;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            if (!painted && onFirstPaint)
                onFirstPaint();
            painted = true;
            if (counting) {
                ++total;
                ++byWidget[o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                     : o->objectName()];
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    const qint64 appMs = sinceStart.elapsed();
    const bool startUpOnly = argc > 1 && std::strcmp(argv[1], "start-up") == 0;
    const bool ticksOnly = argc > 2 && std::strcmp(argv[1], "ticks") == 0;
    int ticks = 30;
    // Ticks before those counted under callgrind, so that every letter the figures show has
    // been drawn once, as in a clock that has run for a while.
    const int warmUp = ticksOnly ? 10 : 0;
    if (ticksOnly)
        ticks = warmUp + std::max(1, std::atoi(argv[2]));
    else if (argc > 1 && !startUpOnly)
        ticks = std::max(2, std::atoi(argv[1]));

    // A program folder with the built data and the test voice.
    const long long setUpFrom = MonotonicUs();
    QTemporaryDir dir;
    const QString folda = MakeBenchProgramFolder(dir);
    FakeVoice voice((folda + "f1/libkoe.so").toStdString());
    // The folder is made by the benchmark, not by the program: its time is left out.
    const qint64 setUpMs = sinceStart.elapsed() - appMs;
    const long long setUpUs = MonotonicUs() - setUpFrom;

    FakeDesktopServices services;
    PaintCount paints;
    app.installEventFilter(&paints);
    const qint64 beforeWindow = sinceStart.elapsed();
    const double cpuBeforeWindow = CpuSeconds();
    const double threadBeforeWindow = CpuSeconds(RUSAGE_THREAD);
    TFormMain window(services, SystemTimeSource(), QFile::encodeName(folda).toStdString());
    const ClockDriver clock = window;
    const qint64 builtMs = sinceStart.elapsed();
    // The first paint is over when the event that began it has been handled: a call
    // queued at its first paint event runs then, before anything the window queues itself.
    qint64 paintedAt = -1;
    const auto painted = [&] {
        paintedAt = sinceStart.elapsed();
        std::printf("start-up: QApplication %lld ms, window built %lld ms, shown and painted %lld ms; first paint at "
                    "%lld ms\n",
                    static_cast<long long>(appMs), static_cast<long long>(builtMs - beforeWindow),
                    static_cast<long long>(paintedAt - builtMs), static_cast<long long>(paintedAt - setUpMs));
        // What a busy machine changes least: the processor time spent, in all threads and in
        // the window's.
        std::printf("processor time from building the window to the first paint: %.0f ms, %.0f ms of it in "
                    "the window thread\n",
                    1000 * (CpuSeconds() - cpuBeforeWindow), 1000 * (CpuSeconds(RUSAGE_THREAD) - threadBeforeWindow));
        if (startUpOnly) {
            // Up to the first paint only, for an instruction count: nothing after it runs.
            std::printf("set-up %lld us\npainted at monotonic %lld\n", setUpUs, MonotonicUs());
            std::fflush(stdout);
            std::_Exit(0);
        }
    };
    paints.onFirstPaint = [&] { QMetaObject::invokeMethod(&paints, painted, Qt::QueuedConnection); };
    window.show();
    while (paintedAt < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 firstPaint = paintedAt - setUpMs;
    while (!clock.startUpFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("the rest of the start-up (settings dialog, move sound, launcher search) done at %lld ms\n",
                static_cast<long long>(sinceStart.elapsed() - setUpMs));
    std::printf("resident memory after start-up: %.1f MB\n", ResidentKb() / 1024.0);

    const QString bare = QCoreApplication::applicationDirPath() + "/bare_clock";
    if (!ticksOnly) {
        // Start-up against the bare window's, in fresh processes one after the other, on the
        // X server make bench starts (offscreen without one): which goes first alternates,
        // and each round gives one ratio.
        const QString display = qEnvironmentVariable("BENCH_DISPLAY");
        const char* where = display.isEmpty() ? "offscreen" : "Xvfb";
        std::vector<double> ratios, ours, bares;
        for (int round = 0; round < 5; ++round) {
            double clockMs = -1, bareMs = -1;
            for (int turn = 0; turn < 2; ++turn)
                if ((turn + round) % 2 == 0)
                    clockMs = FirstPaintOf(QCoreApplication::applicationFilePath(), {"start-up"}, display);
                else
                    bareMs = FirstPaintOf(bare, {"labels", "start-up"}, display);
            if (clockMs > 0 && bareMs > 0) {
                ratios.push_back(clockMs / bareMs);
                ours.push_back(clockMs);
                bares.push_back(bareMs);
            }
        }
        std::printf("start-up to the first image on %s, from the program's start: the clock %.1f ms, the bare window "
                    "%.1f ms (medians of %zu); rounds' ratios:",
                    where, Median(ours), Median(bares), ratios.size());
        for (const double r : ratios)
            std::printf(" %.2f", r);
        std::printf("\n(this process, offscreen, from main: first paint at %lld ms)\n", static_cast<long long>(firstPaint));
        const double ratio = Median(ratios);
        BenchRow(BenchFormat("start-up to first image on %s, x the bare window", where), "<= 1.2 x",
                 ratios.empty() ? std::string("not measured") : BenchFormat("%.2f x (median of %zu)", ratio, ratios.size()),
                 !ratios.empty() && ratio <= 1.2);
    }
    // Let the first idle moment and its late work pass before the clock runs.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    // The bare programs run beside the clock, in the same seconds, counted in rounds of the
    // same ticks: each round gives a ratio of the clock's figures to theirs.
    constexpr int roundTicks = 5;
    std::unique_ptr<Beside> labels, digits;
    if (!ticksOnly) {
        labels = std::make_unique<Beside>(bare, "labels", ticks, roundTicks);
        digits = std::make_unique<Beside>(bare, "digits", ticks, roundTicks);
        if (!labels->WaitUntilReady() || !digits->WaitUntilReady())
            std::printf("the bare programs did not start\n");
    }

    // The game is started (sente to move) and sente moves: the ticks counted are gote's, on
    // an ordinary move, whose second runs from the press (the game's first move starts
    // when the start announcement has ended). The tick's own work is included, and the
    // move's start is taken before the press, so that lateness is never understated.
    // The start returns once its announcement has ended and the clock runs.
    clock.press();
    std::vector<std::chrono::steady_clock::time_point> at;
    at.reserve(ticks + 1);
    std::vector<RoundFigures> rounds;
    RoundFigures round;
    QElapsedTimer roundTime;
    const auto startRound = [&] {
        round = {CpuSeconds(), WakeUps(), 0};
        roundTime.start();
    };
    if (labels) {
        labels->Go();
        digits->Go();
    }
    // Under callgrind the counts cover exactly the running clock: `valgrind --tool=callgrind
    // clock_bench ticks N` writes them to the file of the dump named "running clock".
    if (warmUp == 0)
        CALLGRIND_ZERO_STATS;
    const auto startCpu = CpuSeconds();
    const long startWakeUps = WakeUps();
    const auto start = std::chrono::steady_clock::now();
    clock.press();
    paints.counting = true;
    startRound();
    // A loop of its own: quitting the application would close the window, and with it
    // the voice the next figure needs.
    QEventLoop running;
    QObject::connect(clock.widgets().GameTimer, &SecondTimer::timeout, [&] {
        at.push_back(std::chrono::steady_clock::now());
        if (warmUp > 0 && static_cast<int>(at.size()) == warmUp)
            running.quit();
        if (at.size() % roundTicks == 0) {
            rounds.push_back({CpuSeconds() - round.cpuSeconds, WakeUps() - round.wakeUps, roundTime.elapsed() / 1000.0});
            startRound();
        }
        if (static_cast<int>(at.size()) >= ticks)
            running.quit();
    });
    running.exec();
    if (warmUp > 0) {
        // Counted from here rather than from within the tick's handler, where the frames it
        // runs in would carry their costs across (make bench runs it with collection off).
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        running.exec();
        CALLGRIND_TOGGLE_COLLECT;
    }
    const double cpu = CpuSeconds() - startCpu;
    CALLGRIND_DUMP_STATS_AT("running clock");
    paints.counting = false;
    const double span = std::chrono::duration<double>(at.back() - start).count();
    const double cpuPercent = 100.0 * cpu / span;
    std::printf("CPU of a running clock: %.3f %% of a core over %.0f s; %.1f wake-ups a second\n", cpuPercent, span,
                (WakeUps() - startWakeUps) / span);
    if (ticksOnly)
        return 0;
    std::vector<double> late;
    for (std::size_t i = 0; i < at.size(); ++i)
        late.push_back(std::chrono::duration<double, std::milli>(at[i] - start).count() - 1000.0 * (i + 1));
    std::sort(late.begin(), late.end());
    std::printf("ticks: %zu; lateness against the due time: median %.2f ms, 90%% %.2f ms, worst %.2f ms\n", at.size(),
                late[late.size() / 2], late[late.size() * 9 / 10], late.back());
    std::printf("repaints while running: %.1f paint events a tick:", double(paints.total) / at.size());
    for (auto it = paints.byWidget.cbegin(); it != paints.byWidget.cend(); ++it)
        std::printf(" %s %d", qPrintable(it.key()), it.value());
    std::printf("\n");
    BenchRow(BenchFormat("tick lateness, worst over %zu ticks", at.size()), "< 2 ms",
             BenchFormat("%.2f ms", late.back()), late.back() < 2);

    // The same seconds in the bare programs, round by round.
    const long clockKb = ResidentKb();
    long labelsKb = -1, digitsKb = -1;
    const std::vector<RoundFigures> labelRounds = labels->Rounds(labelsKb), digitRounds = digits->Rounds(digitsKb);
    const std::size_t n = std::min({rounds.size(), labelRounds.size(), digitRounds.size()});
    std::vector<double> cpuToDigits, cpuToLabels, wakeToDigits;
    const auto perSecond = [](double v, const RoundFigures& r) { return r.seconds > 0 ? v / r.seconds : 0; };
    for (std::size_t i = 0; i < n; ++i) {
        const RoundFigures &c = rounds[i], &l = labelRounds[i], &d = digitRounds[i];
        std::printf("round %zu of %d ticks: CPU %.3f %% (labels %.3f %%, digits %.3f %%), wake-ups a second %.1f "
                    "(labels %.1f, digits %.1f)\n",
                    i + 1, roundTicks, 100 * perSecond(c.cpuSeconds, c), 100 * perSecond(l.cpuSeconds, l),
                    100 * perSecond(d.cpuSeconds, d), perSecond(c.wakeUps, c), perSecond(l.wakeUps, l),
                    perSecond(d.wakeUps, d));
        if (d.cpuSeconds > 0)
            cpuToDigits.push_back(perSecond(c.cpuSeconds, c) / perSecond(d.cpuSeconds, d));
        if (l.cpuSeconds > 0)
            cpuToLabels.push_back(perSecond(c.cpuSeconds, c) / perSecond(l.cpuSeconds, l));
        if (d.wakeUps > 0)
            wakeToDigits.push_back(perSecond(c.wakeUps, c) / perSecond(d.wakeUps, d));
    }
    std::printf("CPU of a running clock: %.2f x the digit-only program's, %.2f x the bare labels' (medians of %zu "
                "rounds); wake-ups %.2f x the digit-only program's\n",
                Median(cpuToDigits), Median(cpuToLabels), n, Median(wakeToDigits));
    BenchRow("CPU of a running clock, x the digit-only program", "<= 1.3 x",
             n ? BenchFormat("%.2f x (median of %zu rounds)", Median(cpuToDigits), n) : std::string("not measured"),
             n && Median(cpuToDigits) <= 1.3);
    BenchRow("wake-ups a second, x the digit-only program", "<= 1.3 x",
             n ? BenchFormat("%.2f x (median of %zu rounds)", Median(wakeToDigits), n) : std::string("not measured"),
             n && Median(wakeToDigits) <= 1.3);
    std::printf("resident memory: the clock %.1f MB, the bare labels %.1f MB, the digit-only program %.1f MB\n",
                clockKb / 1024.0, labelsKb / 1024.0, digitsKb / 1024.0);
    const double memory = labelsKb > 0 ? double(clockKb) / labelsKb : 0;
    BenchRow("resident memory, x the bare labels", "<= 1.5 x",
             labelsKb > 0 ? BenchFormat("%.2f x", memory) : std::string("not measured"), labelsKb > 0 && memory <= 1.5);

    // A wait for silence of 5 s, on the voice's own signal as the real library gives it.
    clock.stopByTimetable();
    voice.setSpeakingMs(5000);
    clock.speak("たいきょくを/かいしします。");
    const auto waitCpu = CpuSeconds();
    QElapsedTimer waited;
    waited.start();
    clock.waitForSilence();
    const double waitPercent = 100.0 * (CpuSeconds() - waitCpu) / (waited.elapsed() / 1000.0);
    BenchRow("CPU while waiting for silence", "< 0.3 % of a core",
             BenchFormat("%.3f %% over %.1f s", waitPercent, waited.elapsed() / 1000.0), waitPercent < 0.3);
    std::printf("resident memory at the end: %.1f MB\n", ResidentKb() / 1024.0);
    return 0;
}
