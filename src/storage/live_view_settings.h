// SPDX-License-Identifier: GPL-3.0-or-later
// The live view's setting in Config.ini, in the files' own style:
// [LiveView] Enabled=0|1, Port=1024..65535, Lan=0|1. The token of the network choice is
// a secret: it lives in Secrets.ini ([LiveView] Token=, see secrets_file.h), and a Token=
// an earlier version wrote into Config.ini is read once and moved there.
// A file without the section has the live view off.
#pragma once
#include "profile_file.h"

#include <optional>
#include <string>

inline constexpr int kDefaultLivePort = 8765;
inline constexpr int kMinLivePort = 1024;
inline constexpr int kMaxLivePort = 65535;

struct LiveViewSettings {
    bool enabled = false;
    int port = kDefaultLivePort;
    bool lan = false;          // listen on every interface, with the token in the address
    std::string token;         // empty until the network choice first needs one
    friend bool operator==(const LiveViewSettings&, const LiveViewSettings&) = default;
};

// A token is 32 lowercase hexadecimal digits; anything else in the file is dropped and a
// new one made when needed.
bool IsWellFormedToken(const std::string& token);

// Values out of range read as the default port; a malformed token as none. The token is
// read only as an earlier version kept it, while Lan is on.
LiveViewSettings ReadLiveViewSettings(const ProfileFile& file);
// Never writes the token, and erases one an earlier version wrote. A file without the
// section gets none while the setting is off and as it always was.
void WriteLiveViewSettings(ProfileFile& file, const LiveViewSettings& settings);
// The token as Secrets.ini keeps it: only while Lan is on, and erased otherwise.
std::optional<std::string> LiveTokenToKeep(const LiveViewSettings& settings);
