// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/game_file.h"
#include "storage/saved_values.h"

#include <gtest/gtest.h>

namespace {

// A game paused in the middle: every field away from its default.
GameFields PausedGame()
{
    GameFields g;
    // Both sides hold the same value because the file has a single Value entry under [MaxTime] and
    // one under [LimitTime]. Two different times would not survive saving and loading.
    g.MaxTime = {5400, 5400};
    g.LimitTime = {60, 60};
    g.NokoriTime = {1234, 0};
    g.KeikaTime = {37, 25};
    // The file has no entry for IsMaxTime0. Loading derives it from a remaining time of zero, so
    // this pair has to agree with NokoriTime {1234, 0} above for the round trip to hold.
    g.IsMaxTime0 = {false, true};
    g.SpeakNokoriSeconds_MaxMin = {5, 10};
    g.SpeakNokoriSeconds_FirstSec = {40, 20};
    g.IsNoSpeakNokoriTime = {true, false};
    g.Taikyokusha = {"藤井", "渡辺"};
    g.TaiKyokushaYomi = {"ふじい", "わたなべ"};
    g.Teban = kGote;
    g.Tesu = 87;
    g.IsAddSan = false;
    g.IsSetTaikyokuTime = true;
    g.TaikyokuStartTime = TimeOfDay(9, 0);
    // Three kinds of time: an ordinary one, an unset one and midnight. Midnight is written as the
    // bare date 1899/12/30 and unset as 1899/12/29, so only the day tells them apart.
    g.TaikyokuStopTime = {TimeOfDay(12, 10), kUnsetTime, TimeOfDay(0, 0)};
    g.TaikyokuRestartTime = {TimeOfDay(13, 0), kUnsetTime, TimeOfDay(23, 59)};
    g.VoiceNo = 3;
    return g;
}

// The default caption stands for the title on screen, which is kept when the text has no
// [TaikyokuName]. ReadGame may change the ProfileFile it is given, and that change is lost here,
// so tests that look at the write-back call ReadGame themselves.
LoadedGame Load(const std::string& text, const GameFields& current = {}, const std::string& caption = "名人戦第1局")
{
    ProfileFile f = ProfileFile::Parse(text);
    return ReadGame(f, current, caption);
}

TEST(GameFile, ANewFileHasEveryEntryInTheOrderOfTheEarlierProgram)
{
    ProfileFile f;
    WriteGame(f, PausedGame(), {"竜王戦第7局", false});
    // The whole text is compared, so a moved, missing or extra entry fails. Zero values are
    // written out too, and a game without corrections adds no [Corrections] section.
    EXPECT_EQ(f.Serialize(), "[MaxTime]\nValue=5400\n"
                             "[LimitTime]\nValue=60\n"
                             "[IsNoNokoriSecond]\nValue=0\n"
                             "[SpeakNokoriSeconds]\nMaxMin0=5\nFirstSec0=40\nMaxMin1=10\nFirstSec1=20\n"
                             "[IsNoSpeakNokoriTime]\n0=1\n1=0\n"
                             "[IsAddSan]\nValue=0\n"
                             "[Taikyokusha]\nName0=藤井\nYomi0=ふじい\nName1=渡辺\nYomi1=わたなべ\n"
                             "[NokoriTime]\n0=1234\n1=0\n"
                             "[KeikaTime]\n0=37\n1=25\n"
                             "[TaikyokuName]\nValue=竜王戦第7局\n"
                             "[Teban]\nValue=1\n"
                             "[Tesu]\nValue=87\n"
                             "[IsSentePosLeft]\nValue=0\n"
                             "[IsSetTaikyokuTime]\nValue=1\n"
                             "[TaikyokuStartTime]\nValue=1899/12/30 9:00:00\n"
                             "[TaikyokuStopTime]\n0=1899/12/30 12:10:00\n1=1899/12/29\n2=1899/12/30\n"
                             "[TaikyokuRestartTime]\n0=1899/12/30 13:00:00\n1=1899/12/29\n2=1899/12/30 23:59:00\n"
                             "[VoiceNo]\nValue=3\n"
                             // The time control comes after everything the earlier program wrote.
                             "[TimeMode]\nValue=0\n"
                             "[IncrementTime]\nValue=10\n"
                             "[KouryoCount]\nValue=10\n"
                             "[KouryoTime]\nValue=60\n"
                             "[KouryoNokori]\n0=10\n1=10\n"
                             "[KouryoUsing]\n0=0\n1=0\n");
}

TEST(GameFile, APausedGameInSecondsModeComesBackWhole)
{
    const GameFields saved = PausedGame();
    ProfileFile f;
    WriteGame(f, saved, {"竜王戦第7局", false});

    GameFields other; // whatever the clock showed before loading
    // These differ from the saved names and voice, so a field that was left at its current value
    // instead of being read from the file would show up below.
    other.Taikyokusha = {"x", "y"};
    other.VoiceNo = 1;
    ProfileFile back = ProfileFile::Parse(f.Serialize());
    const LoadedGame l = ReadGame(back, other, "前の対局");
    const GameFields& g = l.fields;
    EXPECT_EQ(g.MaxTime, saved.MaxTime);
    EXPECT_EQ(g.LimitTime, saved.LimitTime);
    EXPECT_EQ(g.NokoriTime, saved.NokoriTime);
    EXPECT_EQ(g.KeikaTime, saved.KeikaTime);
    // Worked out again on loading: 1234 seconds left gives false, 0 seconds left gives true.
    EXPECT_EQ(g.IsMaxTime0, (std::array{false, true}));
    EXPECT_EQ(g.IsNoSpeakNokoriTime, saved.IsNoSpeakNokoriTime);
    EXPECT_EQ(g.Taikyokusha, saved.Taikyokusha);
    EXPECT_EQ(g.TaiKyokushaYomi, saved.TaiKyokushaYomi);
    EXPECT_EQ(g.Teban, kGote);
    EXPECT_EQ(g.Tesu, 87);
    EXPECT_FALSE(g.IsAddSan);
    EXPECT_TRUE(g.IsSetTaikyokuTime);
    EXPECT_EQ(g.TaikyokuStartTime, saved.TaikyokuStartTime);
    EXPECT_EQ(g.TaikyokuStopTime, saved.TaikyokuStopTime);
    EXPECT_EQ(g.TaikyokuRestartTime, saved.TaikyokuRestartTime);
    EXPECT_EQ(g.VoiceNo, 3);
    EXPECT_EQ(l.window.caption, "竜王戦第7局");
    EXPECT_FALSE(l.window.isSentePosLeft);
    // The turn flag is not stored. It is false here because the file names a side to move, and it
    // comes back true when there is none.
    EXPECT_FALSE(g.IsTurnEnable);
    EXPECT_FALSE(g.IsTaikyokuEnd);
    EXPECT_FALSE(l.fileChanged);
    // Seconds mode does not read the countdown settings: they keep their current values.
    EXPECT_EQ(g.SpeakNokoriSeconds_MaxMin, other.SpeakNokoriSeconds_MaxMin);
    EXPECT_EQ(g.SpeakNokoriSeconds_FirstSec, other.SpeakNokoriSeconds_FirstSec);
}

TEST(GameFile, OnlyASectionTebanWithAnEntryMakesASavedGame)
{
    EXPECT_TRUE(IsSavedGame(ProfileFile::Parse("[Teban]\nValue=0\n")));
    // Section names match without regard to case, and any key in the section is enough, even when
    // Value itself is absent.
    EXPECT_TRUE(IsSavedGame(ProfileFile::Parse("[teban]\nanything=x\n")));
    // A blank line and a comment line do not count as entries, so this section is empty although
    // its header is there.
    EXPECT_FALSE(IsSavedGame(ProfileFile::Parse("[Teban]\n\n; nothing\n[Tesu]\nValue=3\n")));
    EXPECT_FALSE(IsSavedGame(ProfileFile::Parse("[MaxTime]\nValue=3600\n[VoiceNo]\nValue=2\n"))); // a settings file
    EXPECT_FALSE(IsSavedGame(ProfileFile::Parse("")));
    // Bytes that decode to no text must still be answered with a plain no, since any file can be
    // offered for loading.
    EXPECT_FALSE(IsSavedGame(ProfileFile::Parse(std::string(4096, '\xFF'))));
}

// Absent entries are filled from two sources. The names, their readings, the voice and the caption
// stay as they are on the clock, while times, move count and switches go back to fixed defaults.
TEST(GameFile, OnlyTebanGivesTheDefaultGameWithTheCurrentNames)
{
    GameFields current;
    current.Taikyokusha = {"甲", "乙"};
    current.TaiKyokushaYomi = {"こう", "おつ"};
    current.VoiceNo = 4;
    // Set only to be ignored: the loaded main time must be 3600, not this 60, and the remaining
    // time follows the 3600.
    current.MaxTime = {60, 60};
    const LoadedGame l = Load("[Teban]\nValue=0\n", current, "今の対局");
    const GameFields& g = l.fields;
    EXPECT_EQ(g.MaxTime, (std::array{3600, 3600}));
    EXPECT_EQ(g.LimitTime, (std::array{30, 30}));
    EXPECT_EQ(g.NokoriTime, (std::array{3600, 3600}));
    EXPECT_EQ(g.KeikaTime, (std::array{0, 0}));
    EXPECT_EQ(g.Taikyokusha, current.Taikyokusha);
    EXPECT_EQ(g.TaiKyokushaYomi, current.TaiKyokushaYomi);
    EXPECT_EQ(g.Teban, kSente);
    EXPECT_EQ(g.Tesu, 0);
    EXPECT_EQ(g.VoiceNo, 4);
    EXPECT_TRUE(g.IsAddSan);
    EXPECT_FALSE(g.IsSetTaikyokuTime);
    EXPECT_EQ(g.TaikyokuStartTime, TimeOfDay(10, 0));
    EXPECT_EQ(g.TaikyokuStopTime, (std::array{kUnsetTime, kUnsetTime, kUnsetTime}));
    EXPECT_EQ(g.TaikyokuRestartTime, (std::array{kUnsetTime, kUnsetTime, kUnsetTime}));
    EXPECT_EQ(l.window.caption, "今の対局");
    EXPECT_TRUE(l.window.isSentePosLeft);
}

TEST(GameFile, UnreadableTimesOfTheTimetable)
{
    // The three stop times are an explicit unset mark, a word that is no time, and a valid time.
    // Only the third gives a time of day. The start time has no unset state here, so "soon" falls
    // back to 10:00.
    const GameFields g = Load("[Teban]\nValue=-1\n[TaikyokuStartTime]\nValue=soon\n"
                              "[TaikyokuStopTime]\n0=1899/12/29\n1=never\n2=1899/12/30 18:00:00\n"
                              "[TaikyokuRestartTime]\n0=1899/12/30 09:00:00\n")
                             .fields;
    EXPECT_EQ(g.TaikyokuStartTime, TimeOfDay(10, 0));
    EXPECT_EQ(g.TaikyokuStopTime, (std::array{kUnsetTime, kUnsetTime, TimeOfDay(18, 0)}));
    EXPECT_EQ(g.TaikyokuRestartTime[0], TimeOfDay(9, 0));
    // This entry is absent from the file, which gives the same result as an unreadable one.
    EXPECT_EQ(g.TaikyokuRestartTime[1], kUnsetTime);
}

TEST(GameFile, WholeMinuteModeDropsThePartialMinute)
{
    const GameFields g = Load("[Teban]\nValue=0\n[IsNoNokoriSecond]\nValue=1\n[KeikaTime]\n0=37\n1=125\n").fields;
    // The stored value is cleared altogether, not rounded down to a whole minute: 125 becomes 0,
    // not 120.
    EXPECT_EQ(g.KeikaTime, (std::array{0, 0}));
    // The countdown settings are read in whole-minute mode, defaulting to 30.
    EXPECT_EQ(g.SpeakNokoriSeconds_MaxMin, (std::array{30, 30}));
    EXPECT_EQ(g.SpeakNokoriSeconds_FirstSec, (std::array{30, 30}));
}

// Values from 1 to 59 go up to the next multiple of ten, so 25 gives 30 and 51 gives 60. Only a
// value changed in this way is written back. Those outside that range load as 0, and one that is
// no number loads as the default 30, both with the stored text left alone.
TEST(GameFile, FirstCalledSecondIsRaisedToATenAndWrittenBack)
{
    struct Case {
        const char* stored;
        int loaded;
        bool written;
    };
    const Case cases[] = {
        {"25", 30, true}, {"30", 30, false}, {"1", 10, true}, {"0", 0, false}, {"51", 60, true},
        {"59", 60, true}, {"60", 0, false}, {"-25", 0, false}, {"2147483647", 0, false}, {"x", 30, false},
    };
    for (const Case& c : cases) {
        // IsNoNokoriSecond=1 is needed, as the first called second is not read in seconds mode.
        // FirstSec1=40 is already a whole ten and shows that correcting one side leaves the other
        // alone.
        ProfileFile f = ProfileFile::Parse(std::string("[Teban]\nValue=0\n[IsNoNokoriSecond]\nValue=1\n"
                                                       "[SpeakNokoriSeconds]\nFirstSec0=") + c.stored + "\nFirstSec1=40\n");
        const LoadedGame l = ReadGame(f, {}, "");
        EXPECT_EQ(l.fields.SpeakNokoriSeconds_FirstSec[0], c.loaded) << c.stored;
        EXPECT_EQ(l.fields.SpeakNokoriSeconds_FirstSec[1], 40) << c.stored;
        EXPECT_EQ(l.fileChanged, c.written) << c.stored;
        // The correction is made in the parsed ProfileFile, and fileChanged is how the caller
        // learns of it. An untouched entry keeps its exact text, even "x" or "2147483647".
        EXPECT_EQ(f.Value("SpeakNokoriSeconds", "FirstSec0"), c.written ? std::to_string(c.loaded) : c.stored) << c.stored;
    }
}

TEST(GameFile, SecondsModeDoesNotTouchTheFirstCalledSecond)
{
    // Without an [IsNoNokoriSecond] entry the game is in seconds mode, so neither the 25 nor the 3
    // may reach the fields.
    ProfileFile f = ProfileFile::Parse("[Teban]\nValue=0\n[SpeakNokoriSeconds]\nFirstSec0=25\nMaxMin0=3\n");
    GameFields current;
    current.SpeakNokoriSeconds_FirstSec = {50, 50};
    const LoadedGame l = ReadGame(f, current, "");
    EXPECT_EQ(l.fields.SpeakNokoriSeconds_FirstSec, (std::array{50, 50}));
    // This is the value from the current fields, not the default of 30 that whole-minute mode uses
    // for a missing entry.
    EXPECT_EQ(l.fields.SpeakNokoriSeconds_MaxMin, (std::array{0, 0}));
    EXPECT_FALSE(l.fileChanged);
    EXPECT_EQ(f.Value("SpeakNokoriSeconds", "FirstSec0"), "25");
}

TEST(GameFile, ASideToMoveOutsideTheTwoSidesMeansNotStarted)
{
    const std::pair<const char*, int> cases[] = {
        {"-1", kNoSide}, {"0", kSente}, {"1", kGote}, {"2", kNoSide}, {"-2", kNoSide},
        {"2147483647", kNoSide}, {"-2147483648", kNoSide}, {"one", kNoSide}, {"", kNoSide},
    };
    // A number outside the two sides is not moved to the nearest one: 2 means no side rather than
    // gote. An empty value and a word are treated alike, and in each of these cases the turn flag
    // is set.
    for (const auto& [stored, teban] : cases) {
        const GameFields g = Load(std::string("[Teban]\nValue=") + stored + "\n").fields;
        EXPECT_EQ(g.Teban, teban) << stored;
        EXPECT_EQ(g.IsTurnEnable, teban == kNoSide) << stored;
    }
}

TEST(GameFile, NegativeAndAbsurdTimesAreMadeUsable)
{
    const GameFields g = Load("[Teban]\nValue=1\n[MaxTime]\nValue=-3600\n[LimitTime]\nValue=-30\n"
                              "[NokoriTime]\n0=-5\n1=2147483647\n[KeikaTime]\n0=-1\n1=999999999\n[Tesu]\nValue=-4\n")
                             .fields;
    // A negative number is still a number, so it is raised to 0. The default of 3600 is only for
    // text that cannot be read as one.
    EXPECT_EQ(g.MaxTime, (std::array{0, 0}));
    EXPECT_EQ(g.LimitTime, (std::array{0, 0}));
    EXPECT_EQ(g.NokoriTime, (std::array{0, kMaxStoredSeconds}));
    // The flag is taken from the corrected remaining time: -5 has become 0 and therefore counts as
    // used up.
    EXPECT_EQ(g.IsMaxTime0, (std::array{true, false}));
    EXPECT_EQ(g.KeikaTime, (std::array{0, kMaxStoredSeconds}));
    EXPECT_EQ(g.Tesu, 0);
}

// The fallback for a missing remaining time is the main time from the same file, so the main time
// has to be read first. Here side 0 gets 0 instead of 3600 and is at once marked as having no time
// left.
TEST(GameFile, ARemainingTimeDefaultsToTheLoadedMainTime)
{
    const GameFields g = Load("[Teban]\nValue=0\n[MaxTime]\nValue=0\n[NokoriTime]\n1=60\n").fields;
    EXPECT_EQ(g.NokoriTime, (std::array{0, 60}));
    EXPECT_EQ(g.IsMaxTime0, (std::array{true, false}));
}

// The "?" under [Teban] still counts as an entry, so this remains a saved game. Each malformed
// value then acts as if it were absent, and the side to move becomes none.
TEST(GameFile, EveryValueMalformedGivesTheDefaults)
{
    const LoadedGame l = Load("[Teban]\nValue=?\n[MaxTime]\nValue=?\n[LimitTime]\nValue=?\n[NokoriTime]\n0=?\n1=?\n"
                              "[KeikaTime]\n0=?\n1=?\n[Tesu]\nValue=?\n[IsAddSan]\nValue=?\n[IsSentePosLeft]\nValue=?\n"
                              "[IsSetTaikyokuTime]\nValue=?\n[IsNoNokoriSecond]\nValue=?\n[VoiceNo]\nValue=?\n");
    EXPECT_EQ(l.fields.Teban, kNoSide);
    EXPECT_EQ(l.fields.MaxTime, (std::array{3600, 3600}));
    EXPECT_EQ(l.fields.NokoriTime, (std::array{3600, 3600}));
    EXPECT_EQ(l.fields.LimitTime, (std::array{30, 30}));
    EXPECT_EQ(l.fields.Tesu, 0);
    EXPECT_TRUE(l.fields.IsAddSan);
    EXPECT_TRUE(l.window.isSentePosLeft);
    EXPECT_FALSE(l.fields.IsSetTaikyokuTime);
    EXPECT_FALSE(l.fields.IsNoNokoriSecond);
    EXPECT_EQ(l.fields.VoiceNo, 0);
}

TEST(GameFile, VeryLongNamesAreCut)
{
    std::string longName;
    for (int i = 0; i < 5000; ++i)
        longName += "長";
    const LoadedGame l = Load("[Teban]\nValue=0\n[Taikyokusha]\nName0=" + longName + "\n[TaikyokuName]\nValue=" + longName + "\n");
    // The limit counts code points, not bytes. The character used takes three bytes in UTF-8, so a
    // cut at a byte count could split it and leave invalid text.
    EXPECT_EQ(l.fields.Taikyokusha[0].size(), kMaxTextCodePoints * 3);
    EXPECT_EQ(l.window.caption.size(), kMaxTextCodePoints * 3);
}

TEST(GameFile, ACutNameSavesAndLoadsBackTheSame)
{
    // Cut at 256 characters the name would end in a blank, which the file cannot keep.
    const std::string name = std::string(kMaxTextCodePoints - 1, 'a') + " b";
    const LoadedGame l = Load("[Teban]\nValue=0\n[Taikyokusha]\nName0=" + name + "\n");
    EXPECT_EQ(l.fields.Taikyokusha[0], std::string(kMaxTextCodePoints - 1, 'a'));
    ProfileFile saved;
    WriteGame(saved, l.fields, l.window);
    // A second pass through the file must change nothing more, or a name would shrink with
    // repeated saving.
    EXPECT_EQ(Load(saved.Serialize()).fields.Taikyokusha[0], l.fields.Taikyokusha[0]);
}

TEST(GameFile, AShiftJisFileFromTheEarlierProgramLoads)
{
    // Names 山田 and 川口 and title 名人戦第1局 as code page 932, with CRLF.
    const LoadedGame l = Load("[Taikyokusha]\r\nName0=\x8E\x52\x93\x63\r\nYomi0=\x82\xE2\x82\xDC\x82\xBE\r\n"
                              "Name1=\x90\xEC\x8C\xFB\r\n[TaikyokuName]\r\nValue=\x96\xBC\x90\x6C\x90\xED\x91\xE6\x31\x8B\xC7\r\n"
                              "[Teban]\r\nValue=0\r\n[TaikyokuStartTime]\r\nValue=1899/12/30 10:30:00\r\n",
                              GameFields{}, "");
    // The bytes carry no mark of their encoding, yet the names must arrive as UTF-8 and without
    // the carriage return that ends each line.
    EXPECT_EQ(l.fields.Taikyokusha, (std::array<std::string, 2>{"山田", "川口"}));
    EXPECT_EQ(l.fields.TaiKyokushaYomi[0], "やまだ");
    // The caption passed in was empty, so this title can only have come from the file.
    EXPECT_EQ(l.window.caption, "名人戦第1局");
    EXPECT_EQ(l.fields.TaikyokuStartTime, TimeOfDay(10, 30));
}

TEST(GameFile, SavingOverAnOldFileKeepsItsOtherEntries)
{
    ProfileFile f = ProfileFile::Parse("[Memo]\nText=第1局の記録\n[Teban]\nValue=0\nNote=x\n");
    // Writing into the parsed old file, not into a new ProfileFile, is what keeps foreign entries.
    // Value is replaced where it stands, and Note in the same section is not touched.
    WriteGame(f, PausedGame(), {"t", true});
    EXPECT_EQ(f.Value("Memo", "Text"), "第1局の記録");
    EXPECT_EQ(f.Value("Teban", "Value"), "1");
    EXPECT_EQ(f.Value("Teban", "Note"), "x");
}

} // namespace

namespace {

// The arbiter's corrections go with the game into its file and come back; a file from
// before them has none; a damaged entry is left out and the rest of the game loads.
TEST(GameFileCorrections, RoundTripOldFilesAndDamagedEntries)
{
    GameFields g = PausedGame();
    g.Corrections = {{12, "先手の残り時間", "00:10:00", "00:12:00"}, {40, "手番", "先手", "後手"}};
    ProfileFile f;
    WriteGame(f, g, {"対局", true});
    EXPECT_EQ(f.Value("Corrections", "Count"), "2");
    // Entries are numbered from 1, and the four parts of a correction are joined by commas in one
    // value.
    EXPECT_EQ(f.Value("Corrections", "1"), "12,先手の残り時間,00:10:00,00:12:00");
    EXPECT_EQ(Load(f.Serialize()).fields.Corrections, g.Corrections);

    // Saved again with fewer: no entry of the longer record lingers.
    g.Corrections.resize(1);
    WriteGame(f, g, {"対局", true});
    // Going from two corrections to one must delete key 2 as well as lower Count.
    EXPECT_FALSE(f.Value("Corrections", "2"));
    EXPECT_EQ(Load(f.Serialize()).fields.Corrections, g.Corrections);
    g.Corrections.clear();
    WriteGame(f, g, {"対局", true});
    // With none left the section itself disappears, so the file looks like one that never had
    // corrections.
    EXPECT_FALSE(f.HasSection("Corrections"));

    GameFields current;
    // Unlike the names, corrections are not carried over from the current game, because they
    // belong to the game they were made in.
    current.Corrections = {{1, "手数", "1手", "2手"}};
    EXPECT_TRUE(Load("[Teban]\nValue=0\n", current).fields.Corrections.empty())
        << "an older file has no corrections, whatever the clock had";

    // Entry 2 lacks a number, 3 has too few parts, 4 has a negative number and 5 is missing.
    // Reading must go on past each of them to reach entry 6.
    const LoadedGame damaged = Load("[Teban]\nValue=1\n[Tesu]\nValue=33\n[Corrections]\nCount=6\n"
                                    "1=5,先手の残り時間,00:01:00,00:02:00\n"
                                    "2=no number,手数,1手,2手\n"
                                    "3=7,only two\n"
                                    "4=-3,手数,1手,2手\n"
                                    "6=9,手番,先手,後手,with a comma\n");
    EXPECT_EQ(damaged.fields.Tesu, 33);
    const std::vector<TimeCorrection> kept{{5, "先手の残り時間", "00:01:00", "00:02:00"},
                                           {9, "手番", "先手", "後手,with a comma"}};
    EXPECT_EQ(damaged.fields.Corrections, kept);
    // Count is not taken as the size of the list. Reserving room for two billion corrections
    // because the file says so could exhaust memory, while only one entry exists.
    EXPECT_TRUE(Load("[Teban]\nValue=1\n[Corrections]\nCount=2000000000\n1=1,手数,1手,2手\n").fields.Corrections.size() == 1);
}

} // namespace
