// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament_settings.h"

#include "profile_values.h"

TournamentSettings ReadTournamentSettings(const ProfileFile& file)
{
    TournamentSettings s;
    if (!file.HasSection(kTournamentSection))
        return s;
    const char* k = kTournamentSection;
    s.enabled = ReadBoolean(file, k, "Enabled", false);
    s.broker = ReadString(file, k, "Broker", s.broker);
    s.tls = ReadBoolean(file, k, "Tls", false);
    s.caFile = ReadString(file, k, "CaFile", "");
    s.user = ReadString(file, k, "User", "");
    s.event = ReadString(file, k, "Event", "");
    const int board = ReadInteger(file, k, "Board", 1);
    s.board = board >= 1 && board <= kMaxTournamentBoard ? board : 1;
    s.acceptCommands = ReadBoolean(file, k, "AcceptCommands", false);
    return s;
}

void WriteTournamentSettings(ProfileFile& file, const TournamentSettings& settings)
{
    // A file that never had the setting keeps none while it is off and untouched.
    if (settings == TournamentSettings{} && !file.HasSection(kTournamentSection))
        return;
    const char* k = kTournamentSection;
    // Written afresh: a password put here by hand never stays beside the others.
    file.EraseSection(k);
    WriteBoolean(file, k, "Enabled", settings.enabled);
    WriteString(file, k, "Broker", settings.broker);
    WriteBoolean(file, k, "Tls", settings.tls);
    WriteString(file, k, "CaFile", settings.caFile);
    WriteString(file, k, "User", settings.user);
    WriteString(file, k, "Event", settings.event);
    WriteInteger(file, k, "Board", settings.board);
    WriteBoolean(file, k, "AcceptCommands", settings.acceptCommands);
}
