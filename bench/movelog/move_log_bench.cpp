// SPDX-License-Identifier: GPL-3.0-or-later
// A long game's log: 1,000 moves with a few pauses, a correction and a replay between
// them. Goals: a saved game with it saved and loaded in under 5 ms each (file system and
// flush included, as the menu commands do), the recovery copy's bytes made in well under
// that on the window thread, and the 消費時間 window's refresh (table, both charts,
// painted) in under 16 ms, one frame. The same with 10,000 moves, against the 1,000-move
// figures: each must grow no more than linearly.
#include "../row_reporter.h"
#include "storage/game_file.h"
#include "storage/recovery.h"
#include "ui/move_log_chart.h"
#include "ui/move_log_window.h"
#include "fake_desktop_services.h"
#include "fake_time_source.h"

#include <QApplication>
#include <QChartView>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kMoves = 1000;
constexpr int kManyMoves = 10000;

GameFields LongGame(int moves)
{
    GameFields g;
    g.MaxTime = {5 * 3600, 5 * 3600};
    g.Teban = kSente;
    g.Tesu = moves;
    g.NokoriTime = {0, 0};
    g.IsMaxTime0 = {true, true};
    g.Taikyokusha = {"藤井", "渡辺"};
    return g;
}

// The log of a long game, made the way the clock makes it.
MoveLog LongLog(int moves)
{
    GameFields g = LongGame(moves);
    g.NokoriTime = g.MaxTime;
    g.IsMaxTime0 = {false, false};
    g.Tesu = 0;
    MoveLog log;
    LocalDateTime t{2026, 12, 15, 9, 0, 0};
    g.Teban = kSente;
    LogStart(log, g, LogStamp(t));
    for (int move = 1; move <= moves; ++move) {
        const int used = 5 + (move * 37) % 200;
        g.KeikaTime[g.Teban] = used;
        g.NokoriTime[g.Teban] = std::max(0, g.NokoriTime[g.Teban] - used);
        t.second = move % 60;
        t.minute = move / 60 % 60;
        t.hour = 9 + move / 3600;
        ++g.Tesu;
        EndMoveAndLog(g, log, LogStamp(t));
        g.Teban = 1 - g.Teban;
        if (move % 200 == 0) {
            LogPause(log, g, LogStamp(t));
            LogResume(log, g, LogStamp(t));
        }
        if (move == moves / 2)
            AppendCorrection(log, g, {{kSente, Figure::Nokori, 100, 160}}, LogStamp(t));
    }
    return log;
}

const MoveLog& TheLog(int moves)
{
    static std::map<int, MoveLog> logs;
    auto it = logs.find(moves);
    if (it == logs.end())
        it = logs.emplace(moves, LongLog(moves)).first;
    return it->second;
}

fs::path Folder()
{
    static const fs::path folder = [] {
        const fs::path f = fs::current_path() / ("move_log_bench_" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

void SaveGameWithLog(benchmark::State& state)
{
    const int moves = static_cast<int>(state.range(0));
    const fs::path file = Folder() / "long.ini";
    const GameWindowState window{"名人戦第1局", true, TheLog(moves)};
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveGameFile(file, LongGame(moves), window));
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(SaveGameWithLog)->Arg(kMoves)->Arg(kManyMoves)->Unit(benchmark::kMillisecond);

void LoadGameWithLog(benchmark::State& state)
{
    const int moves = static_cast<int>(state.range(0));
    const fs::path file = Folder() / "long.ini";
    SaveGameFile(file, LongGame(moves), {"名人戦第1局", true, TheLog(moves)});
    for (auto _ : state) {
        const GameFileLoad load = LoadGameFile(file, GameFields{}, "x");
        if (load.game.window.moveLog.entries.size() != TheLog(moves).entries.size())
            state.SkipWithError("the log did not come back whole");
        benchmark::DoNotOptimize(load);
    }
}
BENCHMARK(LoadGameWithLog)->Arg(kMoves)->Arg(kManyMoves)->Unit(benchmark::kMillisecond);

// What the window thread pays at every move for the recovery copy.
void RecoveryCopyWithLog(benchmark::State& state)
{
    const int moves = static_cast<int>(state.range(0));
    const GameWindowState window{"名人戦第1局", true, TheLog(moves)};
    for (auto _ : state)
        benchmark::DoNotOptimize(RecoveryCopyBytes(LongGame(moves), window, true, {2026, 12, 15, 12, 0, 0}, 1));
}
BENCHMARK(RecoveryCopyWithLog)->Arg(kMoves)->Arg(kManyMoves)->Unit(benchmark::kMillisecond);

// A move was made: the table and both charts take the log, and the charts are painted.
void ChartRefresh(benchmark::State& state)
{
    FakeDesktopServices services;
    FakeTimeSource time;
    const int moves = static_cast<int>(state.range(0));
    MoveLog log = TheLog(moves);
    const GameFields g = LongGame(moves);
    TFormMoveLog window(log, g, services, time, Folder(), nullptr);
    window.show();
    QCoreApplication::processEvents();
    QImage frame(window.PerMoveChart->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.Refresh();
        for (QChartView* view : {window.PerMoveChart, window.CumulativeChart}) {
            QPainter painter(&frame);
            view->render(&painter);
        }
    }
}
BENCHMARK(ChartRefresh)->Arg(kMoves)->Arg(kManyMoves)->Unit(benchmark::kMillisecond);

// The exported picture of the whole game.
void PictureOfTheGame(benchmark::State& state)
{
    const std::vector<LoggedMove> moves = CurrentGameMoves(TheLog(kMoves));
    QImage image(kExportPictureSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintMoveLogCharts(painter, QRectF(QPointF(0, 0), kExportPictureSize), moves, LongGame(kMoves).MaxTime);
    }
}
BENCHMARK(PictureOfTheGame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::map<std::string, double> ms;
    RowReporter reporter([&](const std::string& name, double runMs, const benchmark::BenchmarkReporter::Run&) {
        ms[name] = runMs;
        if (name == "SaveGameWithLog/1000")
            BenchRow("save a game with a 1,000-move log (with its flush)", "< 5 ms", BenchFormat("%.2f ms", runMs),
                     runMs < 5);
        else if (name == "LoadGameWithLog/1000")
            BenchRow("load a game with a 1,000-move log", "< 5 ms", BenchFormat("%.2f ms", runMs), runMs < 5);
        else if (name == "ChartRefresh/1000")
            BenchRow("消費時間 refresh at a move, 1,000 moves", "< 16 ms", BenchFormat("%.2f ms", runMs), runMs < 16);
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ten times the moves may take ten times as long, and a little more for what a larger
    // file costs the disk and the allocator; more than that is no longer linear.
    const std::pair<const char*, const char*> scaled[] = {
        {"SaveGameWithLog", "save a game, 10,000 moves, x 1,000 moves'"},
        {"LoadGameWithLog", "load a game, 10,000 moves, x 1,000 moves'"},
        {"RecoveryCopyWithLog", "recovery copy's bytes, 10,000 moves, x 1,000 moves'"},
        {"ChartRefresh", "消費時間 refresh, 10,000 moves, x 1,000 moves'"},
    };
    for (const auto& [name, figure] : scaled) {
        const std::string base = name;
        const auto few = ms.find(base + "/" + std::to_string(kMoves)), many = ms.find(base + "/" + std::to_string(kManyMoves));
        if (few == ms.end() || many == ms.end() || few->second <= 0) {
            BenchRow(figure, "<= 12 x (linear)", "not measured", false);
            continue;
        }
        const double ratio = many->second / few->second;
        std::printf("%s: %.3f ms with %d moves, %.3f ms with %d\n", name, few->second, kMoves, many->second, kManyMoves);
        BenchRow(figure, "<= 12 x (linear)", BenchFormat("%.1f x", ratio), ratio <= 12);
    }
    benchmark::Shutdown();
    fs::remove_all(Folder());
    return 0;
}
