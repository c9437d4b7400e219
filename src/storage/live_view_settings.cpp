// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_view_settings.h"

#include "profile_values.h"

namespace {

constexpr const char* kSection = "LiveView";

} // namespace

bool IsWellFormedToken(const std::string& token)
{
    if (token.size() != 32)
        return false;
    for (const char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

LiveViewSettings ReadLiveViewSettings(const ProfileFile& file)
{
    LiveViewSettings s;
    if (!file.HasSection(kSection))
        return s;
    s.enabled = ReadBoolean(file, kSection, "Enabled", false);
    const int port = ReadInteger(file, kSection, "Port", kDefaultLivePort);
    s.port = port >= kMinLivePort && port <= kMaxLivePort ? port : kDefaultLivePort;
    s.lan = ReadBoolean(file, kSection, "Lan", false);
    if (s.lan) {
        const std::string token = ReadString(file, kSection, "Token", "");
        if (IsWellFormedToken(token))
            s.token = token;
    }
    return s;
}

void WriteLiveViewSettings(ProfileFile& file, const LiveViewSettings& settings)
{
    // A file that never had the setting keeps none while it is off and untouched.
    if (settings == LiveViewSettings{} && !file.HasSection(kSection))
        return;
    // The section is written afresh, so a token an earlier version kept here goes with it.
    file.EraseSection(kSection);
    WriteBoolean(file, kSection, "Enabled", settings.enabled);
    WriteInteger(file, kSection, "Port", settings.port);
    WriteBoolean(file, kSection, "Lan", settings.lan);
}

std::optional<std::string> LiveTokenToKeep(const LiveViewSettings& settings)
{
    if (settings.lan && IsWellFormedToken(settings.token))
        return settings.token;
    return std::nullopt;
}
