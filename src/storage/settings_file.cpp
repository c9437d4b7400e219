// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file.h"

#include "profile_values.h"
#include "saved_values.h"
#include "secrets_file.h"
#include "time_control_values.h"

bool ReadSettings(ProfileFile& file, GameFields& g, WindowSettings& window)
{
    for (int i : {kSente, kGote}) {
        g.MaxTime[i] = ClampSeconds(ReadInteger(file, "MaxTime", "Value", g.MaxTime[kSente]));
        g.LimitTime[i] = ClampSeconds(ReadInteger(file, "LimitTime", "Value", g.LimitTime[kSente]));
        g.NokoriTime[i] = g.MaxTime[i];
        const std::string side = std::to_string(i);
        g.Taikyokusha[i] = ClampText(ReadString(file, "Taikyokusha", "Name" + side, g.Taikyokusha[i]));
        g.TaiKyokushaYomi[i] = ClampText(ReadString(file, "Taikyokusha", "Yomi" + side, g.TaiKyokushaYomi[i]));
    }
    g.IsAddSan = ReadBoolean(file, "IsAddSan", "Value", true);
    g.IsNoNokoriSecond = ReadBoolean(file, "IsNoNokoriSecond", "Value", g.IsNoNokoriSecond);
    ReadTimeControl(file, g);
    for (int i : {kSente, kGote})
        g.NokoriTime[i] = g.MaxTime[i];
    g.VoiceNo = ReadInteger(file, "VoiceNo", "Value", g.VoiceNo);
    window.caption = ClampText(ReadString(file, "TaikyokuName", "Value", window.caption));
    const bool erased = file.EraseSection("IsAllPos");
    window.isTurnByClockClicked = ReadBoolean(file, "IsTurnByClockClicked", "Value", false);
    const PlayerKeys defaults;
    PlayerKeys& keys = window.playerKeys;
    keys.enabled = ReadBoolean(file, "PlayerKeys", "Enabled", defaults.enabled);
    keys.left = ReadString(file, "PlayerKeys", "Left", defaults.left);
    keys.right = ReadString(file, "PlayerKeys", "Right", defaults.right);
    keys.longPressReads = ReadBoolean(file, "PlayerKeys", "LongPressReads", defaults.longPressReads);
    if (!IsUsablePlayerKey(keys.left))
        keys.left = defaults.left;
    if (!IsUsablePlayerKey(keys.right) || KeySymOf(keys.right) == KeySymOf(keys.left))
        keys.right = KeySymOf(defaults.right) == KeySymOf(keys.left) ? defaults.left : defaults.right;
    window.speakEachMove = ReadBoolean(file, "IsSpeakEachMove", "Value", false);
    window.live = ReadLiveViewSettings(file);
    window.tournament = ReadTournamentSettings(file);
    return erased;
}

WindowSize ReadWindowSizeSettings(const ProfileFile& file, const WindowSize& current)
{
    WindowSize size = current;
    if (ReadBoolean(file, "WindowSize", "IsMaximized", false)) {
        size.isMaximized = true;
        return size;
    }
    size.isMaximized = false;
    size.width = ReadInteger(file, "WindowSize", "Width", current.width);
    size.height = ReadInteger(file, "WindowSize", "Height", current.height);
    return size;
}

void WriteSettings(ProfileFile& file, const GameFields& g, const WindowSettings& window, const WindowSize& size)
{
    WriteInteger(file, "MaxTime", "Value", g.MaxTime[kSente]);
    WriteInteger(file, "LimitTime", "Value", g.LimitTime[kSente]);
    WriteBoolean(file, "IsNoNokoriSecond", "Value", g.IsNoNokoriSecond);
    for (int i : {kSente, kGote}) {
        const std::string side = std::to_string(i);
        WriteString(file, "Taikyokusha", "Name" + side, g.Taikyokusha[i]);
        WriteString(file, "Taikyokusha", "Yomi" + side, g.TaiKyokushaYomi[i]);
    }
    WriteBoolean(file, "IsAddSan", "Value", g.IsAddSan);
    WriteInteger(file, "VoiceNo", "Value", g.VoiceNo);
    WriteString(file, "TaikyokuName", "Value", window.caption);
    WriteBoolean(file, "IsTurnByClockClicked", "Value", window.isTurnByClockClicked);
    // A file that never had the setting keeps none while it is off and untouched.
    if (window.playerKeys != PlayerKeys{} || file.HasSection("PlayerKeys")) {
        WriteBoolean(file, "PlayerKeys", "Enabled", window.playerKeys.enabled);
        WriteString(file, "PlayerKeys", "Left", window.playerKeys.left);
        WriteString(file, "PlayerKeys", "Right", window.playerKeys.right);
        WriteBoolean(file, "PlayerKeys", "LongPressReads", window.playerKeys.longPressReads);
    }
    if (window.speakEachMove || file.HasSection("IsSpeakEachMove"))
        WriteBoolean(file, "IsSpeakEachMove", "Value", window.speakEachMove);
    WriteTimeControl(file, g);
    WriteLiveViewSettings(file, window.live);
    WriteTournamentSettings(file, window.tournament);
    WriteBoolean(file, "WindowSize", "IsMaximized", size.isMaximized);
    if (!size.isMaximized) {
        WriteInteger(file, "WindowSize", "Width", size.width);
        WriteInteger(file, "WindowSize", "Height", size.height);
    }
}

FileError LoadSettingsFile(const std::filesystem::path& path, GameFields& g, WindowSettings& window)
{
    ProfileLoad load = LoadProfileFile(path);
    if (!load.file)
        return load.error;
    bool rewrite = ReadSettings(*load.file, g, window);
    // The token lives in Secrets.ini; one an earlier version kept in Config.ini moves
    // there, and leaves Config.ini only once it is safe in its new place.
    const std::filesystem::path secrets = SecretsFileBeside(path);
    const bool tokenInConfig = load.file->Value("LiveView", "Token").has_value();
    const std::optional<std::string> kept = ReadSecret(secrets, "LiveView", "Token");
    if (window.live.lan && kept && IsWellFormedToken(*kept))
        window.live.token = *kept;
    else if (tokenInConfig && LiveTokenToKeep(window.live) && WriteSecret(secrets, "LiveView", "Token", window.live.token))
        return {}; // not moved: it stays where it was until a later start moves it

    if (!window.live.lan)
        window.live.token.clear();
    if (tokenInConfig) {
        WriteLiveViewSettings(*load.file, window.live);
        rewrite = true;
    }
    // A failure to erase shows again, with its reason, when the settings are saved.
    if (rewrite)
        SaveProfileFile(*load.file, path);
    return {};
}

FileError SaveSettingsFile(const std::filesystem::path& path, const GameFields& g, const WindowSettings& window,
                           const WindowSize& size)
{
    ProfileLoad load = LoadProfileFile(path);
    if (!load.file && !load.Missing())
        return load.error;
    ProfileFile file = load.file ? std::move(*load.file) : ProfileFile{};
    WriteSettings(file, g, window, size);
    if (const FileError error = SaveProfileFile(file, path))
        return error;
    return WriteSecret(SecretsFileBeside(path), "LiveView", "Token", LiveTokenToKeep(window.live));
}
