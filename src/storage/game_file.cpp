// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_file.h"

#include "correction_values.h"
#include "move_log_values.h"
#include "profile_values.h"
#include "saved_values.h"
#include "time_control_values.h"

#include <algorithm>

namespace {

std::string Key(const char* prefix, int index)
{
    return prefix + std::to_string(index);
}

constexpr int kDefaultCountdownMinutes = 30;
constexpr int kDefaultFirstSecond = 30;

} // namespace

bool IsSavedGame(const ProfileFile& file)
{
    return file.EntryCount("Teban") > 0;
}

void WriteGame(ProfileFile& file, const GameFields& g, const GameWindowState& window)
{
    WriteInteger(file, "MaxTime", "Value", g.MaxTime[kSente]);
    WriteInteger(file, "LimitTime", "Value", g.LimitTime[kSente]);
    WriteBoolean(file, "IsNoNokoriSecond", "Value", g.IsNoNokoriSecond);
    for (int i : {kSente, kGote}) {
        WriteInteger(file, "SpeakNokoriSeconds", Key("MaxMin", i), g.SpeakNokoriSeconds_MaxMin[i]);
        WriteInteger(file, "SpeakNokoriSeconds", Key("FirstSec", i), g.SpeakNokoriSeconds_FirstSec[i]);
    }
    for (int i : {kSente, kGote})
        WriteBoolean(file, "IsNoSpeakNokoriTime", Key("", i), g.IsNoSpeakNokoriTime[i]);
    WriteBoolean(file, "IsAddSan", "Value", g.IsAddSan);
    for (int i : {kSente, kGote}) {
        WriteString(file, "Taikyokusha", Key("Name", i), g.Taikyokusha[i]);
        WriteString(file, "Taikyokusha", Key("Yomi", i), g.TaiKyokushaYomi[i]);
        WriteInteger(file, "NokoriTime", Key("", i), g.NokoriTime[i]);
        WriteInteger(file, "KeikaTime", Key("", i), g.KeikaTime[i]);
    }
    WriteString(file, "TaikyokuName", "Value", window.caption);
    WriteInteger(file, "Teban", "Value", g.Teban);
    WriteInteger(file, "Tesu", "Value", g.Tesu);
    WriteBoolean(file, "IsSentePosLeft", "Value", window.isSentePosLeft);
    WriteBoolean(file, "IsSetTaikyokuTime", "Value", g.IsSetTaikyokuTime);
    WriteTimeOfDay(file, "TaikyokuStartTime", "Value", g.TaikyokuStartTime);
    for (int i = 0; i < 3; ++i) {
        WriteTimeOfDay(file, "TaikyokuStopTime", Key("", i), g.TaikyokuStopTime[static_cast<std::size_t>(i)]);
        WriteTimeOfDay(file, "TaikyokuRestartTime", Key("", i), g.TaikyokuRestartTime[static_cast<std::size_t>(i)]);
    }
    WriteInteger(file, "VoiceNo", "Value", g.VoiceNo);
    WriteTimeControl(file, g);
    WriteUnitsInUse(file, g);
    WriteCorrections(file, g);
    WriteMoveLog(file, window.moveLog);
}

LoadedGame ReadGame(ProfileFile& file, const GameFields& current, const std::string& currentCaption)
{
    LoadedGame loaded{current, {currentCaption, true, {}}, false};
    GameFields& g = loaded.fields;

    for (int i : {kSente, kGote}) {
        g.MaxTime[i] = ClampSeconds(ReadInteger(file, "MaxTime", "Value", 3600));
        g.LimitTime[i] = ClampSeconds(ReadInteger(file, "LimitTime", "Value", 30));
    }
    g.IsNoNokoriSecond = ReadBoolean(file, "IsNoNokoriSecond", "Value", false);
    ReadTimeControl(file, g);
    for (int i : {kSente, kGote}) {
        g.NokoriTime[i] = ClampSeconds(ReadInteger(file, "NokoriTime", Key("", i), g.MaxTime[i]));
        g.IsMaxTime0[i] = g.NokoriTime[i] == 0;
        g.KeikaTime[i] = ClampSeconds(ReadInteger(file, "KeikaTime", Key("", i), 0));
        g.Taikyokusha[i] = ClampText(ReadString(file, "Taikyokusha", Key("Name", i), g.Taikyokusha[i]));
        g.TaiKyokushaYomi[i] = ClampText(ReadString(file, "Taikyokusha", Key("Yomi", i), g.TaiKyokushaYomi[i]));
    }

    g.IsAddSan = ReadBoolean(file, "IsAddSan", "Value", true);
    loaded.window.caption = ClampText(ReadString(file, "TaikyokuName", "Value", currentCaption));

    if (g.IsNoNokoriSecond) {
        for (int i : {kSente, kGote}) {
            // Seconds short of a minute are never charged in whole-minute mode, so the
            // partial minute of the move in progress is dropped.
            g.KeikaTime[i] = 0;
            g.SpeakNokoriSeconds_MaxMin[i] = std::clamp(
                ReadInteger(file, "SpeakNokoriSeconds", Key("MaxMin", i), kDefaultCountdownMinutes), 0,
                kMaxStoredSeconds / 60);
            int first = ReadInteger(file, "SpeakNokoriSeconds", Key("FirstSec", i), kDefaultFirstSecond);
            if (first < 0 || first > 59)
                first = 0;
            if (first % 10 > 0) {
                // Seconds are called from a multiple of ten; keep the file in step.
                first = first / 10 * 10 + 10;
                WriteInteger(file, "SpeakNokoriSeconds", Key("FirstSec", i), first);
                loaded.fileChanged = true;
            }
            g.SpeakNokoriSeconds_FirstSec[i] = first;
        }
    }

    for (int i : {kSente, kGote})
        g.IsNoSpeakNokoriTime[i] = ReadBoolean(file, "IsNoSpeakNokoriTime", Key("", i), false);

    const int teban = ReadInteger(file, "Teban", "Value", kNoSide);
    g.Teban = IsSide(teban) ? teban : kNoSide;
    g.Tesu = ClampMoves(ReadInteger(file, "Tesu", "Value", 0));
    loaded.window.isSentePosLeft = ReadBoolean(file, "IsSentePosLeft", "Value", true);
    g.IsSetTaikyokuTime = ReadBoolean(file, "IsSetTaikyokuTime", "Value", false);
    g.TaikyokuStartTime = ReadTimeOfDay(file, "TaikyokuStartTime", "Value", TimeOfDay(10, 0));
    for (int i = 0; i < 3; ++i) {
        const auto at = static_cast<std::size_t>(i);
        g.TaikyokuStopTime[at] = ReadTimeOfDay(file, "TaikyokuStopTime", Key("", i), kUnsetTime);
        g.TaikyokuRestartTime[at] = ReadTimeOfDay(file, "TaikyokuRestartTime", Key("", i), kUnsetTime);
    }
    g.VoiceNo = ReadInteger(file, "VoiceNo", "Value", current.VoiceNo);
    ReadUnitsInUse(file, g);
    ReadCorrections(file, g);
    loaded.window.moveLog = ReadMoveLog(file);

    g.IsTaikyokuEnd = false;
    if (IsSide(g.Teban))
        g.IsTurnEnable = false; // paused: only the start button resumes the game
    return loaded;
}

FileError SaveGameFile(const std::filesystem::path& path, const GameFields& g, const GameWindowState& window)
{
    ProfileLoad load = LoadProfileFile(path);
    if (!load.file && !load.Missing())
        return load.error;
    ProfileFile file = load.file ? std::move(*load.file) : ProfileFile{};
    WriteGame(file, g, window);
    return SaveProfileFile(file, path);
}

GameFileLoad LoadGameFile(const std::filesystem::path& path, const GameFields& current, const std::string& currentCaption)
{
    GameFileLoad result;
    ProfileLoad load = LoadProfileFile(path);
    if (!load.file) {
        result.readError = load.error;
        return result;
    }
    if (!IsSavedGame(*load.file))
        return result;
    result.isSavedGame = true;
    result.game = ReadGame(*load.file, current, currentCaption);
    if (result.game.fileChanged)
        result.writeBackError = SaveProfileFile(*load.file, path);
    return result;
}
