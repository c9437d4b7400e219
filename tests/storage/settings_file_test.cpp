// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Turns settings text into game and window settings and back, and checks both directions. ReadText
// applies a string to fresh defaults, so whatever the text leaves out shows up as its default.
// Write tests compare the serialized text or send it through ReadText again. The window size is
// read by a separate call that falls back to the current size. The Shift_JIS cases go through real
// files, so that the bytes saved on disk can be checked as well.
struct Read {
    GameFields g;
    WindowSettings window;
    bool erased = false;
};

// The parsed file is dropped on return; a test that wants to see what ReadSettings took out of it
// has to parse its own.
Read ReadText(const std::string& text)
{
    Read r;
    ProfileFile f = ProfileFile::Parse(text);
    r.erased = ReadSettings(f, r.g, r.window);
    return r;
}

TEST(SettingsRead, AnEmptyFileKeepsEveryDefault)
{
    const Read r = ReadText("");
    const GameFields d;
    EXPECT_EQ(r.g.MaxTime, d.MaxTime);
    EXPECT_EQ(r.g.LimitTime, d.LimitTime);
    EXPECT_EQ(r.g.NokoriTime, d.NokoriTime);
    EXPECT_EQ(r.g.Taikyokusha, d.Taikyokusha);
    EXPECT_EQ(r.g.TaiKyokushaYomi, d.TaiKyokushaYomi);
    // From here on the expected values are written out, so a changed default fails here even
    // though the comparisons with `d` would still agree.
    EXPECT_EQ(r.g.IsAddSan, true);
    EXPECT_EQ(r.g.IsNoNokoriSecond, false);
    EXPECT_EQ(r.g.VoiceNo, 0);
    EXPECT_EQ(r.window.caption, "名人戦第1局");
    EXPECT_FALSE(r.window.isTurnByClockClicked);
    EXPECT_FALSE(r.erased);
}

TEST(SettingsRead, OnlyTheVoiceChangesTheVoice)
{
    const Read r = ReadText("[VoiceNo]\nValue=2\n");
    EXPECT_EQ(r.g.VoiceNo, 2);
    // Keys that are absent leave their defaults alone: one hour for the main time and the second
    // player's name.
    EXPECT_EQ(r.g.MaxTime[0], 3600);
    EXPECT_EQ(r.g.Taikyokusha[1], "川口");
}

TEST(SettingsRead, TheSharedMainTimeGoesToBothSidesAndTheirRemainingTime)
{
    const Read r = ReadText("[MaxTime]\nValue=5400\n[LimitTime]\nValue=60\n");
    EXPECT_EQ(r.g.MaxTime, (std::array{5400, 5400}));
    // One value fills four entries: 5400 seconds, an hour and a half, is each side's main time and
    // also what each has left at the start.
    EXPECT_EQ(r.g.NokoriTime, (std::array{5400, 5400}));
    EXPECT_EQ(r.g.LimitTime, (std::array{60, 60}));
}

TEST(SettingsRead, EveryKeyIsRead)
{
    const Read r = ReadText("[IsNoNokoriSecond]\nValue=1\n[Taikyokusha]\nName0=羽生\nYomi0=はぶ\nName1=\nYomi1=\n"
                            "[IsAddSan]\nValue=0\n[TaikyokuName]\nValue=竜王戦第7局\n[IsTurnByClockClicked]\nValue=1\n");
    EXPECT_TRUE(r.g.IsNoNokoriSecond);
    // A key with nothing after the equals sign is a value: it replaces the default name with an
    // empty one, unlike a key that is missing.
    EXPECT_EQ(r.g.Taikyokusha, (std::array<std::string, 2>{"羽生", ""}));
    EXPECT_EQ(r.g.TaiKyokushaYomi, (std::array<std::string, 2>{"はぶ", ""}));
    EXPECT_FALSE(r.g.IsAddSan);
    EXPECT_EQ(r.window.caption, "竜王戦第7局");
    EXPECT_TRUE(r.window.isTurnByClockClicked);
}

TEST(SettingsRead, MalformedValuesKeepTheCurrentValue)
{
    // "no" does not count as false. IsAddSan keeps its default of true, just as the two numbers
    // keep theirs.
    const Read r = ReadText("[MaxTime]\nValue=lots\n[VoiceNo]\nValue=two\n[IsAddSan]\nValue=no\n");
    EXPECT_EQ(r.g.MaxTime[1], 3600);
    EXPECT_EQ(r.g.VoiceNo, 0);
    EXPECT_TRUE(r.g.IsAddSan);
}

TEST(SettingsRead, TheVoiceIsNotRangeCheckedButTimesAreKeptUsable)
{
    // A voice outside 0..4 is reported when it is loaded; a negative or absurd time
    // would count down through zero or overflow.
    const Read r = ReadText("[VoiceNo]\nValue=9\n[MaxTime]\nValue=-60\n[LimitTime]\nValue=2147483647\n");
    EXPECT_EQ(r.g.VoiceNo, 9);
    EXPECT_EQ(r.g.MaxTime[0], 0);
    // The remaining time follows the corrected main time, so it is 0 here and not -60.
    EXPECT_EQ(r.g.NokoriTime[1], 0);
    // The upper bound is 9999:59:59, which is 35,999,999 seconds; the largest 32-bit number in the
    // file is brought down to it.
    EXPECT_EQ(r.g.LimitTime[1], 9999 * 3600 + 59 * 60 + 59);
}

TEST(SettingsRead, TheRetiredSectionIsErased)
{
    ProfileFile f = ProfileFile::Parse("[IsAllPos]\nValue=1\n[VoiceNo]\nValue=1\n");
    GameFields g;
    WindowSettings w;
    // The result tells the caller that the file's contents changed, and `f` itself is what was
    // changed.
    EXPECT_TRUE(ReadSettings(f, g, w));
    EXPECT_FALSE(f.HasSection("IsAllPos"));
    EXPECT_EQ(f.Serialize(), "[VoiceNo]\nValue=1\n");
}

TEST(SettingsWindowSize, MaximisedReadsNothingMore)
{
    const WindowSize current{false, 776, 494};
    const WindowSize s = ReadWindowSizeSettings(
        ProfileFile::Parse("[WindowSize]\nIsMaximized=1\nWidth=100\nHeight=100\n"), current);
    EXPECT_TRUE(s.isMaximized);
    // The stored 100 by 100 is passed over, and the current size is returned along with the
    // maximised flag.
    EXPECT_EQ(s.width, 776);
    EXPECT_EQ(s.height, 494);
}

TEST(SettingsWindowSize, WidthAndHeightEachFallBackToTheCurrentSize)
{
    const WindowSize current{false, 776, 494};
    const WindowSize a = ReadWindowSizeSettings(ProfileFile::Parse("[WindowSize]\nIsMaximized=0\nWidth=1520\n"), current);
    EXPECT_FALSE(a.isMaximized);
    EXPECT_EQ(a.width, 1520);
    EXPECT_EQ(a.height, 494);
    // Section and key names match in any case and the keys may come in any order. The width "x" is
    // no number, so 776 stays, while the height next to it is still taken.
    const WindowSize b = ReadWindowSizeSettings(ProfileFile::Parse("[windowsize]\nheight=900\nwidth=x\n"), current);
    EXPECT_EQ(b.width, 776);
    EXPECT_EQ(b.height, 900);
}

TEST(SettingsWrite, ANewFileHasEveryKeyInOrder)
{
    GameFields g;
    g.MaxTime = {5400, 5400};
    g.IsNoNokoriSecond = true;
    g.VoiceNo = 2;
    ProfileFile f;
    // Values not set above, such as the limit of 30, come from the defaults and are written too.
    // Speaking each move and the players' keys are absent from the expected text because they were
    // never switched on.
    WriteSettings(f, g, {"竜王戦第7局", true, {}, {}, {}, {}}, {false, 800, 480});
    // The whole text is compared, so this fixes the order of sections and keys as well as their
    // values.
    EXPECT_EQ(f.Serialize(), "[MaxTime]\nValue=5400\n"
                             "[LimitTime]\nValue=30\n"
                             "[IsNoNokoriSecond]\nValue=1\n"
                             "[Taikyokusha]\nName0=山田\nYomi0=やまだ\nName1=川口\nYomi1=かわぐち\n"
                             "[IsAddSan]\nValue=1\n"
                             "[VoiceNo]\nValue=2\n"
                             "[TaikyokuName]\nValue=竜王戦第7局\n"
                             "[IsTurnByClockClicked]\nValue=1\n"
                             "[TimeMode]\nValue=0\n"
                             "[IncrementTime]\nValue=10\n"
                             "[KouryoCount]\nValue=10\n"
                             "[KouryoTime]\nValue=60\n"
                             "[WindowSize]\nIsMaximized=0\nWidth=800\nHeight=480\n");
}

TEST(SettingsWrite, MaximisedKeepsTheEarlierSizeAndUnknownSections)
{
    ProfileFile f = ProfileFile::Parse("[Mine]\nA=1\n[WindowSize]\nIsMaximized=0\nWidth=1000\nHeight=600\n");
    // The 1 by 1 passed in must not reach the file: while maximised only the flag is written, and
    // 1000 by 600 stays for when the window is made smaller again.
    WriteSettings(f, GameFields{}, {}, {true, 1, 1});
    // A section the program does not know passes through a save unchanged.
    EXPECT_EQ(f.Value("Mine", "A"), "1");
    EXPECT_EQ(f.Value("WindowSize", "IsMaximized"), "1");
    EXPECT_EQ(f.Value("WindowSize", "Width"), "1000");
    EXPECT_EQ(f.Value("WindowSize", "Height"), "600");
}

TEST(SettingsWrite, WhatIsWrittenReadsBackTheSame)
{
    GameFields g;
    g.MaxTime = {7200, 7200};
    g.LimitTime = {40, 40};
    g.Taikyokusha = {"藤井", "渡辺"};
    g.TaiKyokushaYomi = {"ふじい", "わたなべ"};
    g.IsAddSan = false;
    g.VoiceNo = 4;
    ProfileFile f;
    WriteSettings(f, g, {"棋聖戦", true, {}, {}, {}, {}}, {false, 900, 500});
    // Reading starts from defaults, and each value set above differs from its default, so one that
    // was not written would show.
    const Read r = ReadText(f.Serialize());
    EXPECT_EQ(r.g.MaxTime, g.MaxTime);
    EXPECT_EQ(r.g.LimitTime, g.LimitTime);
    EXPECT_EQ(r.g.Taikyokusha, g.Taikyokusha);
    EXPECT_EQ(r.g.TaiKyokushaYomi, g.TaiKyokushaYomi);
    EXPECT_FALSE(r.g.IsAddSan);
    EXPECT_EQ(r.g.VoiceNo, 4);
    EXPECT_EQ(r.window.caption, "棋聖戦");
    EXPECT_TRUE(r.window.isTurnByClockClicked);
}

// 着手ごとに読み上げる: off by default and absent from a file that never had it; on, it is
// kept under its own key.
TEST(SettingsWrite, SpeakEachMoveIsKeptOnlyOnceChosen)
{
    GameFields g;
    ProfileFile off;
    WriteSettings(off, g, {}, {false, 900, 500});
    // Searches for the bare name, so neither the section nor a stray key may appear.
    EXPECT_EQ(off.Serialize().find("IsSpeakEachMove"), std::string::npos);
    EXPECT_FALSE(ReadText(off.Serialize()).window.speakEachMove);
    WindowSettings on;
    on.speakEachMove = true;
    ProfileFile f;
    WriteSettings(f, g, on, {false, 900, 500});
    EXPECT_NE(f.Serialize().find("[IsSpeakEachMove]\nValue=1"), std::string::npos) << f.Serialize();
    EXPECT_TRUE(ReadText(f.Serialize()).window.speakEachMove);
}

TEST(SettingsWrite, LongPressOfThePlayersKeysIsKept)
{
    GameFields g;
    WindowSettings on;
    on.playerKeys = {true, "F13", "F14", true};
    ProfileFile f;
    WriteSettings(f, g, on, {false, 900, 500});
    // Compares the whole group of key settings, so the two key names must survive along with the
    // long press.
    EXPECT_EQ(ReadText(f.Serialize()).window.playerKeys, on.playerKeys);
    EXPECT_FALSE(ReadText("[PlayerKeys]\nEnabled=1\n").window.playerKeys.longPressReads) << "off unless chosen";
}

// Settings files of the earlier program, in Shift_JIS with CRLF, whose names used to be
// read as broken UTF-8: 伊藤 and ｲﾄｳ hold as much well-formed UTF-8 as broken bytes, ﾏｲ
// and 﨑山 (with 﨑 where NEC put it) are well-formed UTF-8 as well. In the first file the
// kana readings give the encoding away; in the second every line passes for UTF-8.
struct EarlierSettings {
    // Also part of the folder's name and of the test's name, so it holds letters only.
    const char* name;
    std::string bytes;
    // Expected results in UTF-8, to be met both after the first load and after saving and loading
    // again.
    std::array<std::string, 2> names, readings;
    std::string caption;
};

class EarlierSettingsFile : public testing::TestWithParam<EarlierSettings> {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("kurenai-settings-" + std::string(GetParam().name));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Shared by SetUp, the test body and TearDown; the settings file inside it is made by the
    // test.
    std::filesystem::path dir_;
};

TEST_P(EarlierSettingsFile, ReadsRightAndIsSavedInUtf8ThatReadsBackTheSame)
{
    const EarlierSettings& e = GetParam();
    const std::filesystem::path path = dir_ / kConfigFileName;
    // Binary mode puts the bytes down as they are, with their CRLF line ends and their encoding.
    std::ofstream(path, std::ios::binary) << e.bytes;

    GameFields g;
    WindowSettings window;
    ASSERT_FALSE(LoadSettingsFile(path, g, window));
    EXPECT_EQ(g.Taikyokusha, e.names);
    EXPECT_EQ(g.TaiKyokushaYomi, e.readings);
    EXPECT_EQ(window.caption, e.caption);

    ASSERT_FALSE(SaveSettingsFile(path, g, window, {false, 800, 480}));
    std::ifstream in(path, std::ios::binary);
    const std::string saved(std::istreambuf_iterator<char>(in), {});
    // Saving converts the whole file: it has to be valid UTF-8 with no carriage return left from
    // the old line ends.
    EXPECT_TRUE(IsValidUtf8(saved));
    EXPECT_EQ(saved.find('\r'), std::string::npos);
    // Fresh objects, so the second load cannot pass on values left over from the first.
    GameFields again;
    WindowSettings windowAgain;
    ASSERT_FALSE(LoadSettingsFile(path, again, windowAgain));
    EXPECT_EQ(again.Taikyokusha, e.names);
    EXPECT_EQ(again.TaiKyokushaYomi, e.readings);
    EXPECT_EQ(windowAgain.caption, e.caption);
}

// Each case pairs raw bytes with the text they must be read as. The second has no main time, and
// all its lines are names, readings or the caption.
INSTANTIATE_TEST_SUITE_P(
    ShiftJis, EarlierSettingsFile,
    testing::Values(
        EarlierSettings{"WithKanaReadings",
                        "[MaxTime]\r\nValue=5400\r\n[Taikyokusha]\r\nName0=\x88\xC9\x93\xA1\r\nYomi0=\x82\xA2\x82\xC6\x82\xA4\r\n"
                        "Name1=\xFA\xB1\x8E\x52\r\nYomi1=\x82\xB3\x82\xAB\x82\xE2\x82\xDC\r\n"
                        "[TaikyokuName]\r\nValue=\x96\xBC\x90\x6C\x90\xED\x91\xE6\x31\x8B\xC7\r\n",
                        {"伊藤", "﨑山"}, {"いとう", "さきやま"}, "名人戦第1局"},
        EarlierSettings{"EveryLinePassesForUtf8",
                        "[Taikyokusha]\r\nName0=\x88\xC9\x93\xA1\r\nYomi0=\xB2\xC4\xB3\r\nName1=\xCF\xB2\r\nYomi1=\xCF\xB2\r\n"
                        "[TaikyokuName]\r\nValue=\xED\x95\x8E\x52\x94\x74\r\n",
                        {"伊藤", "ﾏｲ"}, {"ｲﾄｳ", "ﾏｲ"}, "﨑山杯"}),
    [](const testing::TestParamInfo<EarlierSettings>& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(SettingsPlayerKeys, ReadWrittenAndMadeUsable)
{
    EXPECT_EQ(ReadText("").window.playerKeys, PlayerKeys{}) << "a file without them: off, both Shift keys";
    // The key sets leave out the long press, which is therefore expected to be off. In the last
    // case both sides ask for Shift_R: the left one keeps it, and since the right side's own
    // default is that same key, it gets Shift_L instead.
    const struct {
        const char* file;
        PlayerKeys keys;
    } cases[] = {
        {"[PlayerKeys]\nEnabled=1\nLeft=F13\nRight=F14\n", {true, "F13", "F14"}},
        {"[PlayerKeys]\nEnabled=1\nLeft=z\nRight=KP_Enter\n", {true, "z", "KP_Enter"}},
        // A key no keyboard has, or one of the clock's own, is that side's default.
        {"[PlayerKeys]\nEnabled=1\nLeft=Nonsense\nRight=Return\n", {true, "Shift_L", "Shift_R"}},
        // Two sides on one key cannot be told apart: the right one gives way.
        {"[PlayerKeys]\nEnabled=0\nLeft=F13\nRight=F13\n", {false, "F13", "Shift_R"}},
        {"[PlayerKeys]\nEnabled=1\nLeft=Shift_R\nRight=Shift_R\n", {true, "Shift_R", "Shift_L"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadText(c.file).window.playerKeys, c.keys) << c.file;

    // Starts with no section at all, so the writer has to decide from the settings alone that none
    // is needed.
    ProfileFile untouched;
    WriteSettings(untouched, GameFields{}, {}, {false, 800, 480});
    EXPECT_FALSE(untouched.HasSection("PlayerKeys")) << "off and never set: the file stays as it was";

    WindowSettings window;
    window.playerKeys = {true, "F13", "KP_Enter"};
    ProfileFile f;
    WriteSettings(f, GameFields{}, window, {false, 800, 480});
    EXPECT_EQ(f.Value("PlayerKeys", "Enabled"), "1");
    EXPECT_EQ(ReadText(f.Serialize()).window.playerKeys, window.playerKeys);
    // Switched off again, the section stays and says so.
    window.playerKeys.enabled = false;
    // Writes into the same `f`, which already has the section. It must be updated to 0 and not
    // left out, or the old "Enabled=1" would stay and switch the keys on again at the next read.
    WriteSettings(f, GameFields{}, window, {false, 800, 480});
    EXPECT_EQ(f.Value("PlayerKeys", "Enabled"), "0");
    // The chosen keys are kept while the feature is off, so switching it on again finds them.
    EXPECT_EQ(f.Value("PlayerKeys", "Left"), "F13");
}

} // namespace
