// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/live_view_settings.h"
#include "storage/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef";

struct ReadCase {
    const char* name;
    std::string text;
    LiveViewSettings expected;
};

TEST(LiveViewSettingsRead, EachKeyAndItsBounds)
{
    const std::vector<ReadCase> cases = {
        {"no section: off", "[MaxTime]\nValue=3600\n", {}},
        {"on, this computer", "[LiveView]\nEnabled=1\nPort=9000\nLan=0\n", {true, 9000, false, ""}},
        {"on, the network", "[LiveView]\nEnabled=1\nPort=8765\nLan=1\nToken=" + kToken + "\n", {true, 8765, true, kToken}},
        {"a token without the network is not kept", "[LiveView]\nEnabled=1\nLan=0\nToken=" + kToken + "\n",
         {true, 8765, false, ""}},
        {"a malformed token", "[LiveView]\nEnabled=1\nLan=1\nToken=guess\n", {true, 8765, true, ""}},
        {"an upper-case token", "[LiveView]\nLan=1\nToken=0123456789ABCDEF0123456789ABCDEF\n", {false, 8765, true, ""}},
        {"lowest port", "[LiveView]\nPort=1024\n", {false, 1024, false, ""}},
        {"highest port", "[LiveView]\nPort=65535\n", {false, 65535, false, ""}},
        {"a port below 1024", "[LiveView]\nPort=80\n", {false, 8765, false, ""}},
        {"a port above 65535", "[LiveView]\nPort=65536\n", {false, 8765, false, ""}},
        {"a port that is no number", "[LiveView]\nPort=web\n", {false, 8765, false, ""}},
        {"Enabled as any other integer", "[LiveView]\nEnabled=2\n", {true, 8765, false, ""}},
        {"Enabled that is no number", "[LiveView]\nEnabled=yes\n", {false, 8765, false, ""}},
    };
    for (const ReadCase& c : cases) {
        const ProfileFile f = ProfileFile::Parse(c.text);
        EXPECT_EQ(ReadLiveViewSettings(f), c.expected) << c.name;
    }
}

TEST(LiveViewSettingsWrite, TheTokenNeverGoesIntoConfigIni)
{
    ProfileFile f = ProfileFile::Parse("[LiveView]\nEnabled=1\nPort=9000\nLan=1\nToken=" + kToken + "\n");
    WriteLiveViewSettings(f, {true, 9000, false, kToken});
    EXPECT_EQ(f.Value("LiveView", "Lan"), "0");
    // The token an earlier version kept here is gone from the file.
    EXPECT_FALSE(f.Value("LiveView", "Token").has_value());
    EXPECT_EQ(f.EntryCount("LiveView"), 3u);

    WriteLiveViewSettings(f, {true, 9001, true, kToken});
    EXPECT_FALSE(f.Value("LiveView", "Token").has_value());
    EXPECT_EQ(f.Value("LiveView", "Port"), "9001");
    EXPECT_EQ(f.Value("LiveView", "Enabled"), "1");
    // It is kept elsewhere only with the network choice.
    EXPECT_EQ(LiveTokenToKeep({true, 9001, true, kToken}), kToken);
    EXPECT_FALSE(LiveTokenToKeep({true, 9001, false, kToken}).has_value());
    EXPECT_FALSE(LiveTokenToKeep({true, 9001, true, "guess"}).has_value());
}

TEST(LiveViewSettingsWrite, AFileWithoutTheSectionGetsNoneWhileTheSettingIsOff)
{
    ProfileFile f = ProfileFile::Parse("[VoiceNo]\nValue=1\n");
    WriteLiveViewSettings(f, {});
    EXPECT_FALSE(f.HasSection("LiveView"));
    // Once there, it is kept up to date, off included.
    WriteLiveViewSettings(f, {true, 9000, false, ""});
    WriteLiveViewSettings(f, {});
    EXPECT_EQ(f.Value("LiveView", "Enabled"), "0");
    EXPECT_EQ(f.Value("LiveView", "Port"), "8765");
}

TEST(LiveViewSettingsWrite, ReadsBackThroughTheWholeSettingsFile)
{
    const std::vector<LiveViewSettings> cases = {
        {}, {true, 8765, false, ""}, {true, 1024, true, kToken}, {false, 65535, true, kToken}};
    for (const LiveViewSettings& s : cases) {
        ProfileFile f;
        WindowSettings window;
        window.live = s;
        WriteSettings(f, GameFields{}, window, {});
        ProfileFile again = ProfileFile::Parse(f.Serialize());
        GameFields g;
        WindowSettings read;
        ReadSettings(again, g, read);
        LiveViewSettings withoutToken = s;
        withoutToken.token.clear();
        EXPECT_EQ(read.live, withoutToken) << s.port << " lan " << s.lan;
    }
}

} // namespace
