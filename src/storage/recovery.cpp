#include "recovery.h"

#include "profile_values.h"
#include "saved_values.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <system_error>

namespace {

constexpr const char* kSection = "Recovery";

std::string Stamp(const LocalDateTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

} // namespace

std::string RecoveryCopyBytes(const GameFields& g, const GameWindowState& window, bool clockRunning,
                              const LocalDateTime& at, int writer)
{
    ProfileFile file;
    WriteGame(file, g, window);
    WriteBoolean(file, kSection, "ClockRunning", clockRunning);
    WriteString(file, kSection, "MadeAt", Stamp(at));
    WriteInteger(file, kSection, "Writer", writer);
    return file.Serialize();
}

RecoveredGame ReadRecoveryCopy(std::string_view bytes, const GameFields& current, const std::string& currentCaption)
{
    ProfileFile file = ProfileFile::Parse(bytes);
    RecoveredGame r;
    // A copy cut short lacks its last section: it is not trusted as a whole game.
    if (!IsSavedGame(file) || !file.HasSection(kSection))
        return r;
    r.readable = true;
    r.game = ReadGame(file, current, currentCaption);
    // A saved game in whole-minute mode drops the seconds of the move in progress; a
    // restored one goes on exactly where it stood.
    for (int i : {kSente, kGote})
        r.game.fields.KeikaTime[i] = std::clamp(
            ReadInteger(file, "KeikaTime", std::to_string(i), r.game.fields.KeikaTime[i]), 0, kMaxStoredSeconds);
    r.clockRunning = ReadBoolean(file, kSection, "ClockRunning", false);
    r.madeAt = ReadString(file, kSection, "MadeAt", "");
    r.writer = ReadInteger(file, kSection, "Writer", 0);
    return r;
}

std::string RecoveredFileName(const LocalDateTime& now)
{
    char text[48];
    std::snprintf(text, sizeof text, "Recovered_%04d%02d%02d%02d%02d.ini", now.year, now.month, now.day, now.hour,
                  now.minute);
    return text;
}

std::filesystem::path SetRecoveryCopyAside(const std::filesystem::path& folder, const LocalDateTime& now)
{
    std::error_code ec;
    const std::filesystem::path copy = folder / kRecoveryFileName;
    if (!std::filesystem::is_regular_file(copy, ec))
        return {};
    const std::string name = RecoveredFileName(now);
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path target = folder / (n == 1 ? name : stem + "_" + std::to_string(n) + ".ini");
        if (std::filesystem::exists(target, ec))
            continue;
        // A hard link then an unlink never replaces a file that appeared meanwhile.
        std::filesystem::create_hard_link(copy, target, ec);
        if (ec) {
            std::filesystem::copy_file(copy, target, std::filesystem::copy_options::none, ec);
            if (ec)
                return {};
        }
        std::filesystem::remove(copy, ec);
        return target;
    }
    return {};
}

bool WriterStillRuns(int writer)
{
    if (writer <= 0 || writer == ::getpid())
        return false;
    std::error_code ec;
    const auto theirs = std::filesystem::read_symlink("/proc/" + std::to_string(writer) + "/exe", ec);
    if (ec)
        return false;
    const auto ours = std::filesystem::read_symlink("/proc/self/exe", ec);
    return !ec && theirs == ours;
}
