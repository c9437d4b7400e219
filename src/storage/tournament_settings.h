// SPDX-License-Identifier: GPL-3.0-or-later
// A clock's part in an event, in Config.ini: [Tournament] Enabled=0|1, Broker=host:port,
// Tls=0|1, CaFile=, User=, Event=, Board=1..999, AcceptCommands=0|1. The password is
// not here: it lives in Secrets.ini (section Tournament, key Password). A file without
// the section has the clock alone, as always.
#pragma once
#include "profile_file.h"

#include <string>

inline constexpr int kMaxTournamentBoard = 999;

struct TournamentSettings {
    bool enabled = false;
    std::string broker = "127.0.0.1:1883";
    bool tls = false;
    std::string caFile;
    std::string user;
    std::string event;
    int board = 1;
    bool acceptCommands = false; // the hall's start, pause and resume are taken
    friend bool operator==(const TournamentSettings&, const TournamentSettings&) = default;
};

inline constexpr const char* kTournamentSection = "Tournament";
inline constexpr const char* kTournamentPasswordKey = "Password";

// A board out of range reads as 1.
TournamentSettings ReadTournamentSettings(const ProfileFile& file);
void WriteTournamentSettings(ProfileFile& file, const TournamentSettings& settings);
