// Saving and loading a game file as the menu commands do (file system included, with the
// flush to disk), and loading 10 MB of junk. Goals: under 5 ms per save and per load,
// and the junk file well under a second. Files go to a folder beside the executable,
// on the same file system as a program folder would be.
#include "storage/game_file.h"
#include "storage/profile_file.h"
#include "storage/settings_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path WorkFolder()
{
    static const fs::path folder = [] {
        fs::path p = fs::read_symlink("/proc/self/exe").parent_path() / "storage_bench_files";
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

GameFields PausedGame()
{
    GameFields g;
    g.MaxTime = {5400, 5400};
    g.NokoriTime = {1234, 0};
    g.KeikaTime = {37, 25};
    g.Taikyokusha = {"藤井", "渡辺"};
    g.TaiKyokushaYomi = {"ふじい", "わたなべ"};
    g.Teban = kGote;
    g.Tesu = 87;
    g.IsSetTaikyokuTime = true;
    return g;
}

void WriteBytes(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

void BM_SaveGame(benchmark::State& state)
{
    const fs::path path = WorkFolder() / "save.ini";
    const GameFields g = PausedGame();
    for (auto _ : state) {
        ProfileFile file = LoadProfileFile(path).value_or(ProfileFile{});
        WriteGame(file, g, {"竜王戦第7局", true});
        if (!SaveProfileFile(file, path).empty())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state)
{
    const fs::path path = WorkFolder() / "load.ini";
    ProfileFile saved;
    WriteGame(saved, PausedGame(), {"竜王戦第7局", true});
    WriteBytes(path, saved.Serialize());
    const GameFields current;
    for (auto _ : state) {
        std::optional<ProfileFile> file = LoadProfileFile(path);
        if (!file || !IsSavedGame(*file))
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(ReadGame(*file, current, "名人戦第1局"));
    }
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

void BM_LoadShiftJisSettings(benchmark::State& state)
{
    const fs::path path = WorkFolder() / "Config.ini";
    WriteBytes(path, "[MaxTime]\r\nValue=5400\r\n[Taikyokusha]\r\nName0=\x8E\x52\x93\x63\r\nName1=\x90\xEC\x8C\xFB\r\n"
                     "[TaikyokuName]\r\nValue=\x97\xB3\x89\xA4\x90\xED\x91\xE6\x37\x8B\xC7\r\n[VoiceNo]\r\nValue=2\r\n");
    for (auto _ : state) {
        std::optional<ProfileFile> file = LoadProfileFile(path);
        GameFields g;
        WindowSettings w;
        ReadSettings(*file, g, w);
        benchmark::DoNotOptimize(g);
    }
}
BENCHMARK(BM_LoadShiftJisSettings)->Unit(benchmark::kMillisecond);

// Random bytes (decoded as Shift_JIS, almost every byte an error) and a file of a
// million tiny sections with keys, the worst case for the lookup tables.
void BM_LoadJunk10MB(benchmark::State& state)
{
    const bool lines = state.range(0) == 1;
    const fs::path path = WorkFolder() / (lines ? "junk-lines.ini" : "junk-bytes.ini");
    std::string bytes;
    bytes.reserve(10u << 20);
    std::mt19937 random(42);
    if (lines) {
        for (int i = 0; bytes.size() < (10u << 20); ++i)
            bytes += "[S" + std::to_string(i) + "]\nKey" + std::to_string(i % 7) + "=" + std::to_string(random()) + "\n";
    } else {
        while (bytes.size() < (10u << 20))
            bytes += static_cast<char>(random());
    }
    WriteBytes(path, bytes);
    for (auto _ : state) {
        std::optional<ProfileFile> file = LoadProfileFile(path);
        benchmark::DoNotOptimize(file && IsSavedGame(*file));
    }
    state.SetLabel(lines ? "sections" : "random bytes");
}
BENCHMARK(BM_LoadJunk10MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(WorkFolder(), ec); // 20 MB of junk has no business staying
    return 0;
}
