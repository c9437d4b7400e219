// SPDX-License-Identifier: GPL-3.0-or-later
// The move log in saved games, in the recovery copy and in the CSV export.
#include "storage/game_file.h"
#include "storage/move_log_csv.h"
#include "storage/move_log_values.h"
#include "storage/recovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

// Failures show an entry as its line in the file.
void PrintTo(const LogEntry& e, std::ostream* os)
{
    *os << MoveLogLine(e);
}

namespace {

LogEntry Entry(LogKind kind, int side, int tesu, int used, std::array<int, 2> nokori, std::string at,
               int kouryoUsed = 0, int increment = 0)
{
    LogEntry e;
    e.kind = kind;
    e.side = side;
    e.tesu = tesu;
    e.used = used;
    e.nokori = nokori;
    e.kouryoUsed = kouryoUsed;
    e.increment = increment;
    e.at = std::move(at);
    return e;
}

// A short game with every kind of entry.
MoveLog SmallLog()
{
    MoveLog log;
    log.entries = {
        Entry(LogKind::Start, kSente, 0, 0, {600, 600}, "2026/12/15 10:00:00"),
        Entry(LogKind::Move, kSente, 1, 12, {588, 600}, "2026/12/15 10:00:12"),
        Entry(LogKind::Pause, kGote, 1, 5, {588, 595}, "2026/12/15 10:00:17"),
        Entry(LogKind::Resume, kGote, 1, 5, {588, 595}, "2026/12/15 10:30:17"),
        Entry(LogKind::Move, kGote, 2, 75, {588, 525}, "2026/12/15 10:31:27", 1, 10),
    };
    LogEntry c = Entry(LogKind::Correction, kSente, 2, 0, {648, 525}, "2026/12/15 10:31:40");
    c.changes = {{kSente, Figure::Nokori, 588, 648}, {kNoSide, Figure::Tesu, 2, 3}, {kNoSide, Figure::Teban, 1, 0}};
    log.entries.push_back(c);
    log.entries.push_back(Entry(LogKind::TimeOver, kSente, 3, 3700, {0, 525}, "2026/12/15 11:33:20"));
    log.entries.push_back(Entry(LogKind::Result, kGote, 3, 0, {0, 525}, "2026/12/15 11:33:25"));
    log.entries.push_back(Entry(LogKind::Replay, kNoSide, 0, 0, {3600, 3600}, "2026/12/15 11:40:00"));
    log.entries.push_back(Entry(LogKind::Move, kSente, 1, 3, {3597, 3600}, ""));
    return log;
}

TEST(MoveLogFile, EveryEntryRoundTripsThroughASavedGame)
{
    ProfileFile f;
    GameWindowState window{"対局", true, SmallLog()};
    WriteGame(f, GameFields{}, window);
    ProfileFile back = ProfileFile::Parse(f.Serialize());
    ASSERT_TRUE(IsSavedGame(back));
    const LoadedGame loaded = ReadGame(back, GameFields{}, "x");
    EXPECT_EQ(loaded.window.moveLog.entries, SmallLog().entries);
}

TEST(MoveLogFile, OneKeyPerEntryInASectionOfItsOwn)
{
    MoveLog log;
    log.entries = {SmallLog().entries[1], SmallLog().entries[5]};
    ProfileFile f;
    WriteMoveLog(f, log);
    EXPECT_EQ(f.Serialize(), "[MoveLog]\n"
                             "0=Move,0,1,12,588,600,0,0,2026/12/15 10:00:12\n"
                             "1=Correction,0,2,0,648,525,0,0,2026/12/15 10:31:40,Nokori0:588>648;Tesu:2>3;Teban:1>0\n");
}

TEST(MoveLogFile, ASavedFileWithALongerLogKeepsOnlyTheNewOne)
{
    ProfileFile f;
    WriteGame(f, GameFields{}, {"対局", true, SmallLog()});
    MoveLog shorter;
    shorter.entries = {SmallLog().entries[0]};
    WriteGame(f, GameFields{}, {"対局", true, shorter});
    EXPECT_EQ(ReadMoveLog(ProfileFile::Parse(f.Serialize())).entries, shorter.entries);
    // And a game saved with no log at all leaves none behind.
    WriteGame(f, GameFields{}, {"対局", true, MoveLog{}});
    EXPECT_FALSE(f.HasSection(kMoveLogSection));
}

TEST(MoveLogFile, AnOldFileWithoutALogLoadsWithAnEmptyLog)
{
    const LoadedGame loaded = [] {
        ProfileFile f = ProfileFile::Parse("[Teban]\nValue=0\n[Tesu]\nValue=41\n[NokoriTime]\n0=100\n1=200\n");
        return ReadGame(f, GameFields{}, "x");
    }();
    EXPECT_TRUE(loaded.window.moveLog.empty());
    EXPECT_EQ(loaded.fields.Tesu, 41);
    EXPECT_EQ(loaded.fields.NokoriTime, (std::array<int, 2>{100, 200}));
}

TEST(MoveLogFile, DamagedLinesAreLeftOutAndTheRestOfTheGameLoads)
{
    const std::string good0 = "Move,0,1,12,588,600,0,0,2026/12/15 10:00:12";
    const std::string good1 = "Move,1,2,30,588,570,0,0,2026/12/15 10:00:42";
    const char* damaged[] = {
        "",                                              // nothing
        "Move,0,1,12,588,600,0,0",                       // a field short
        "Move,0,1,12,588,600,0,0,2026/12/15 10:00:12,x", // a field too many
        "Jump,0,1,12,588,600,0,0,2026/12/15 10:00:12",   // no such kind
        "Move,2,1,12,588,600,0,0,2026/12/15 10:00:12",   // no such side
        "Move,-1,1,12,588,600,0,0,2026/12/15 10:00:12",  // a move of nobody
        "Move,0,1,-5,588,600,0,0,2026/12/15 10:00:12",   // negative time
        "Move,0,1,12,99999999,600,0,0,2026/12/15 10:00:12", // beyond any clock
        "Move,0,x,12,588,600,0,0,2026/12/15 10:00:12",   // not a number
        "Move,0,1,12,588,600,0,0,yesterday",             // not a time
        "Correction,0,2,0,648,525,0,0,2026/12/15 10:31:40,Nokori2:1>2", // no such side
        "Correction,0,2,0,648,525,0,0,2026/12/15 10:31:40,Clock0:1>2",  // no such figure
        "Correction,0,2,0,648,525,0,0,2026/12/15 10:31:40,Nokori0:1",   // no after
        "Correction,0,2,0,648,525,0,0,2026/12/15 10:31:40,Teban:0>2",   // no such side to move
        "Move,0,1,12,588,600,0,0,2026/12/15 10:00:\xff\xfe",            // undecodable bytes
    };
    for (const char* bad : damaged) {
        SCOPED_TRACE(bad);
        const std::string text = "[Teban]\nValue=1\n[Tesu]\nValue=2\n[MoveLog]\n0=" + good0 + "\n1=" + bad +
                                 "\n2=" + good1 + "\n";
        ProfileFile f = ProfileFile::Parse(text);
        const LoadedGame loaded = ReadGame(f, GameFields{}, "x");
        ASSERT_EQ(loaded.window.moveLog.entries.size(), 2u);
        EXPECT_EQ(loaded.window.moveLog.entries[0], *ParseMoveLogLine(good0));
        EXPECT_EQ(loaded.window.moveLog.entries[1], *ParseMoveLogLine(good1));
        EXPECT_EQ(loaded.fields.Teban, kGote);
        EXPECT_EQ(loaded.fields.Tesu, 2);
    }
}

TEST(MoveLogFile, KeysGiveTheOrderAndTheFirstOfTwoEqualKeysCounts)
{
    ProfileFile f = ProfileFile::Parse("[MoveLog]\n"
                                       "10=Move,1,2,30,588,570,0,0,\n"
                                       "x=Move,1,9,30,588,570,0,0,\n"
                                       "2=Move,0,1,12,588,600,0,0,\n"
                                       "2=Move,0,7,12,588,600,0,0,\n");
    const MoveLog log = ReadMoveLog(f);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].tesu, 1);
    EXPECT_EQ(log.entries[1].tesu, 2);
}

TEST(MoveLogFile, TheRecoveryCopyKeepsTheLogAndStaysWhole)
{
    GameFields g;
    g.Teban = kGote;
    g.Tesu = 2;
    const std::string bytes =
        RecoveryCopyBytes(g, {"対局", true, SmallLog()}, true, {2026, 12, 15, 11, 0, 0, 0, 2}, 42);
    const RecoveredGame r = ReadRecoveryCopy(bytes, GameFields{}, "x");
    ASSERT_TRUE(r.readable);
    EXPECT_EQ(r.game.window.moveLog.entries, SmallLog().entries);
    // Cut inside the log: not a whole copy.
    const std::size_t inLog = bytes.find("5=Correction");
    ASSERT_NE(inLog, std::string::npos);
    EXPECT_FALSE(ReadRecoveryCopy(bytes.substr(0, inLog + 8), GameFields{}, "x").readable);
}

TEST(MoveLogFile, SaveGameFileAndLoadGameFileBringTheLogBack)
{
    const auto dir = std::filesystem::temp_directory_path() / ("kurenai_log_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "game.ini";
    GameFields g;
    g.Teban = kSente;
    ASSERT_FALSE(SaveGameFile(path, g, {"対局", true, SmallLog()}));
    const GameFileLoad load = LoadGameFile(path, GameFields{}, "x");
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(load.isSavedGame);
    EXPECT_EQ(load.game.window.moveLog.entries, SmallLog().entries);
}

const GameHeading kHeading{"竜王戦第7局", {"山田", "川口"}, "2026/12/15", "秒読み 持ち時間10分、1手30秒"};

TEST(MoveLogCsv, TheGameFirstThenARowForEveryEntryWithTimesAsASpreadsheetReadsThem)
{
    EXPECT_EQ(MoveLogCsv(SmallLog(), kHeading),
              "\xEF\xBB\xBF"
              "対局名,竜王戦第7局\r\n"
              "先手,山田\r\n"
              "後手,川口\r\n"
              "日付,2026/12/15\r\n"
              "対局方式,秒読み 持ち時間10分、1手30秒\r\n"
              "\r\n"
              "局,手数,手番,内容,消費時間,消費時間(秒),先手の残り,後手の残り,累計消費時間,考慮時間(回),加算(秒),時刻,備考\r\n"
              "1,0,先手,対局開始,,,0:10:00,0:10:00,,,,2026/12/15 10:00:00,\r\n"
              "1,1,先手,指し手,0:00:12,12,0:09:48,0:10:00,0:00:12,0,0,2026/12/15 10:00:12,\r\n"
              "1,1,後手,中断,0:00:05,5,0:09:48,0:09:55,,,,2026/12/15 10:00:17,\r\n"
              "1,1,後手,再開,0:00:05,5,0:09:48,0:09:55,,,,2026/12/15 10:30:17,\r\n"
              "1,2,後手,指し手,0:01:15,75,0:09:48,0:08:45,0:01:15,1,10,2026/12/15 10:31:27,考慮時間 1回、加算 10秒\r\n"
              "1,2,先手,時間の修正,,,0:10:48,0:08:45,,,,2026/12/15 10:31:40,"
              "先手の残り持ち時間 09:48→10:48、手数 2→3、手番 後手→先手\r\n"
              "1,3,先手,時間切れ,1:01:40,3700,0:00:00,0:08:45,,,,2026/12/15 11:33:20,先手の時間切れ\r\n"
              "1,3,後手,終局,,,0:00:00,0:08:45,,,,2026/12/15 11:33:25,後手の勝ち\r\n"
              "2,0,,千日手指し直し,,,1:00:00,1:00:00,,,,2026/12/15 11:40:00,\r\n"
              "2,1,先手,指し手,0:00:03,3,0:59:57,1:00:00,0:00:03,0,0,,\r\n");
}

TEST(MoveLogCsv, AMoveTakenBackIsMarkedAndLeftOutOfTheTotal)
{
    MoveLog log;
    log.entries = {Entry(LogKind::Move, kSente, 1, 10, {590, 600}, ""), Entry(LogKind::Move, kGote, 2, 20, {590, 580}, "")};
    LogEntry c = Entry(LogKind::Correction, kGote, 1, 0, {590, 580}, "");
    c.changes = {{kNoSide, Figure::Tesu, 2, 1}, {kNoSide, Figure::Teban, kSente, kGote}};
    log.entries.push_back(c);
    log.entries.push_back(Entry(LogKind::Move, kGote, 2, 25, {590, 575}, ""));
    const std::string csv = MoveLogCsv(log);
    EXPECT_NE(csv.find("\r\n1,2,後手,指し手(取り消し),0:00:20,20,0:09:50,0:09:40,,,,,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n1,2,後手,指し手,0:00:25,25,0:09:50,0:09:35,0:00:25,0,0,,\r\n"), std::string::npos) << csv;
}

TEST(MoveLogCsv, ATextWithACommaOrAQuoteStaysOneField)
{
    const GameHeading heading{"第1局, \"決勝\"", {"山田,太郎", "川口"}, "2026/12/15", "切れ負け 持ち時間10分"};
    const std::string csv = MoveLogCsv(MoveLog{}, heading);
    EXPECT_NE(csv.find("対局名,\"第1局, \"\"決勝\"\"\"\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("先手,\"山田,太郎\"\r\n"), std::string::npos) << csv;
}

// A title or a name typed as a formula is not run by the spreadsheet that opens the file:
// it is kept as text behind an apostrophe. The clock's own figures are left as they are.
TEST(MoveLogCsv, ATextThatASpreadsheetWouldRunAsAFormulaStaysText)
{
    const GameHeading heading{"=HYPERLINK(\"http://x\")", {"+1+1", "@SUM(A1)"}, "-15", "-2+3"};
    const std::string csv = MoveLogCsv(MoveLog{}, heading);
    EXPECT_NE(csv.find("対局名,\"'=HYPERLINK(\"\"http://x\"\")\"\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("先手,'+1+1\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("後手,'@SUM(A1)\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("対局方式,'-2+3\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("日付,-15\r\n"), std::string::npos) << csv;
}

TEST(MoveLogCsv, TheHeadingNamesTheTimeControlAndTheDayTheGameBegan)
{
    GameFields g;
    g.Taikyokusha = {"羽生", "藤井"};
    struct Case {
        TimeControl mode;
        std::array<int, 2> main;
        const char* text;
    } cases[] = {
        {TimeControl::Byoyomi, {3600, 3600}, "秒読み 持ち時間1時間00分、1手30秒"},
        {TimeControl::Kiremake, {600, 600}, "切れ負け 持ち時間10分"},
        {TimeControl::Kouryo, {0, 0}, "考慮時間 持ち時間なし、1手30秒、考慮時間60秒×10回"},
        {TimeControl::Fischer, {300, 120}, "フィッシャー 持ち時間先手5分/後手2分、1手ごとに10秒加算"},
    };
    for (const Case& c : cases) {
        g.TimeMode = c.mode;
        g.MaxTime = c.main;
        EXPECT_EQ(TimeControlText(g), c.text);
    }
    const GameHeading h = HeadingOf(g, SmallLog(), "名人戦", "2027/01/04");
    EXPECT_EQ(h.date, "2026/12/15") << "the day of the log's first entry";
    EXPECT_EQ(h.players, (std::array<std::string, 2>{"羽生", "藤井"}));
    EXPECT_EQ(HeadingOf(g, MoveLog{}, "名人戦", "2027/01/04").date, "2027/01/04") << "no entry yet: today";
}

} // namespace
