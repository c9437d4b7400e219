// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery.h"

#include "profile_values.h"
#include "saved_values.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <system_error>

namespace {

constexpr const char* kSection = "Recovery";
// The last line of every copy: a copy without it was cut short, whatever it holds.
constexpr std::string_view kEndKey = "Complete";
constexpr std::string_view kEndLine = "Complete=1\n";

bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Copies made before the end line existed end with the writer's process number.
bool EndsLikeAnOlderCopy(std::string_view bytes)
{
    if (!EndsWith(bytes, "\n"))
        return false;
    bytes.remove_suffix(1);
    const std::size_t start = bytes.rfind('\n');
    const std::string_view last = bytes.substr(start == std::string_view::npos ? 0 : start + 1);
    constexpr std::string_view key = "Writer=";
    if (last.size() <= key.size() || last.substr(0, key.size()) != key)
        return false;
    return std::all_of(last.begin() + key.size(), last.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first key of the copy's section names copies that end with kEndLine; a copy cut
// anywhere after it is never taken for one of the earlier kind.
constexpr std::string_view kFormatKey = "Format";
constexpr int kFormat = 2;

bool IsWholeCopy(std::string_view bytes, const ProfileFile& file)
{
    if (file.Value(kSection, kFormatKey) || file.Value(kSection, kEndKey))
        return EndsWith(bytes, kEndLine);
    return EndsLikeAnOlderCopy(bytes);
}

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
    WriteInteger(file, kSection, kFormatKey, kFormat);
    WriteBoolean(file, kSection, "ClockRunning", clockRunning);
    WriteString(file, kSection, "MadeAt", Stamp(at));
    WriteInteger(file, kSection, "Writer", writer);
    WriteInteger(file, kSection, kEndKey, 1);
    return file.Serialize();
}

RecoveredGame ReadRecoveryCopy(std::string_view bytes, const GameFields& current, const std::string& currentCaption)
{
    ProfileFile file = ProfileFile::Parse(bytes);
    RecoveredGame r;
    // A copy cut short lacks its last line: it is not trusted as a whole game.
    if (!IsSavedGame(file) || !file.HasSection(kSection) || !IsWholeCopy(bytes, file))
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
