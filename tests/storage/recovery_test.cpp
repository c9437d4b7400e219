// The recovery copy: everything a restore needs survives the file, a damaged copy is told
// apart, a copy is set aside as a saved game, and the writer keeps the newest state.
#include "storage/background_writer.h"
#include "storage/recovery.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const LocalDateTime kAt{2026, 12, 15, 14, 3, 9, 0, 2};

struct Game {
    const char* what;
    GameFields fields;
    GameWindowState window;
    bool running;
};

GameFields Running()
{
    GameFields g;
    g.Teban = kGote;
    g.Tesu = 41;
    g.NokoriTime = {1234, 2345};
    g.KeikaTime = {0, 77};
    g.Taikyokusha = {"羽生", "藤井"};
    g.TaiKyokushaYomi = {"はぶ", "ふじい"};
    return g;
}

GameFields UnderTheLimit()
{
    GameFields g = Running();
    g.Teban = kSente;
    g.NokoriTime = {0, 600};
    g.KeikaTime = {17, 0};
    g.IsMaxTime0 = {true, false};
    g.LimitTime = {60, 60};
    return g;
}

GameFields WholeMinutes()
{
    GameFields g = Running();
    g.IsNoNokoriSecond = true;
    g.NokoriTime = {600, 1800};
    g.SpeakNokoriSeconds_MaxMin = {10, 0};
    g.SpeakNokoriSeconds_FirstSec = {30, 0};
    g.IsNoSpeakNokoriTime = {false, true};
    g.IsSetTaikyokuTime = true;
    g.TaikyokuStopTime = {TimeOfDay(12, 30), kUnsetTime, TimeOfDay(18, 0)};
    return g;
}

GameFields AfterReplay()
{
    GameFields g = Running();
    g.Teban = kNoSide;
    g.Tesu = 0;
    g.Taikyokusha = {"藤井", "羽生"};
    g.NokoriTime = {2345, 1234};
    g.KeikaTime = {0, 0};
    return g;
}

class RecoveryCopy : public testing::TestWithParam<Game> {};

TEST_P(RecoveryCopy, HoldsEverythingARestoreNeeds)
{
    const Game& c = GetParam();
    const std::string bytes = RecoveryCopyBytes(c.fields, c.window, c.running, kAt);
    const RecoveredGame r = ReadRecoveryCopy(bytes, GameFields{}, "名人戦第1局");
    ASSERT_TRUE(r.readable);
    const GameFields& g = r.game.fields;
    EXPECT_EQ(g.Teban, c.fields.Teban);
    EXPECT_EQ(g.Tesu, c.fields.Tesu);
    EXPECT_EQ(g.NokoriTime, c.fields.NokoriTime);
    EXPECT_EQ(g.KeikaTime, c.fields.KeikaTime);
    EXPECT_EQ(g.IsMaxTime0, c.fields.IsMaxTime0);
    EXPECT_EQ(g.MaxTime, c.fields.MaxTime);
    EXPECT_EQ(g.LimitTime, c.fields.LimitTime);
    EXPECT_EQ(g.IsNoNokoriSecond, c.fields.IsNoNokoriSecond);
    EXPECT_EQ(g.SpeakNokoriSeconds_MaxMin, c.fields.SpeakNokoriSeconds_MaxMin);
    EXPECT_EQ(g.SpeakNokoriSeconds_FirstSec, c.fields.SpeakNokoriSeconds_FirstSec);
    EXPECT_EQ(g.IsNoSpeakNokoriTime, c.fields.IsNoSpeakNokoriTime);
    EXPECT_EQ(g.Taikyokusha, c.fields.Taikyokusha);
    EXPECT_EQ(g.TaiKyokushaYomi, c.fields.TaiKyokushaYomi);
    EXPECT_EQ(g.IsSetTaikyokuTime, c.fields.IsSetTaikyokuTime);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(g.TaikyokuStopTime[i], c.fields.TaikyokuStopTime[i], 1e-6) << i;
    EXPECT_EQ(r.game.window.caption, c.window.caption);
    EXPECT_EQ(r.game.window.isSentePosLeft, c.window.isSentePosLeft);
    EXPECT_EQ(r.clockRunning, c.running);
    EXPECT_EQ(r.madeAt, "2026/12/15 14:03:09");
    EXPECT_EQ(g.IsTurnEnable, c.fields.Teban == kNoSide) << "a game under way comes back paused";
}

INSTANTIATE_TEST_SUITE_P(Games, RecoveryCopy,
                         testing::Values(Game{"running", Running(), {"竜王戦第7局", true}, true},
                                         Game{"paused", Running(), {"竜王戦第7局", false}, false},
                                         Game{"under the limit", UnderTheLimit(), {"王将戦", true}, true},
                                         Game{"whole minutes", WholeMinutes(), {"棋聖戦", true}, true},
                                         Game{"after a replay", AfterReplay(), {"名人戦第1局", false}, false}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

TEST(RecoveryCopyDamage, ACopyCutShortOrForeignIsNotTakenForAGame)
{
    const std::string whole = RecoveryCopyBytes(Running(), {"竜王戦", true}, true, kAt);
    for (const std::size_t keep : {std::size_t{0}, whole.size() / 3, whole.size() / 2})
        EXPECT_FALSE(ReadRecoveryCopy(whole.substr(0, keep), GameFields{}, "x").readable) << keep;
    EXPECT_FALSE(ReadRecoveryCopy("[MaxTime]\nValue=60\n", GameFields{}, "x").readable);
    EXPECT_FALSE(ReadRecoveryCopy(std::string("\xff\xfe\x00garbage", 10), GameFields{}, "x").readable);
}

class RecoveryFolder : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("kurenai-recovery-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

    fs::path folder;
};

TEST_F(RecoveryFolder, ACopySetAsideBecomesASavedGameWithAFreeName)
{
    EXPECT_TRUE(SetRecoveryCopyAside(folder, kAt).empty()) << "nothing to set aside";
    const std::string bytes = RecoveryCopyBytes(Running(), {"竜王戦", true}, true, kAt);
    Put(folder / kRecoveryFileName, bytes);
    Put(folder / "Recovered_202612151403.ini", "taken");
    const fs::path aside = SetRecoveryCopyAside(folder, kAt);
    EXPECT_EQ(aside, folder / "Recovered_202612151403_2.ini");
    EXPECT_EQ(Read(aside), bytes);
    EXPECT_FALSE(fs::exists(folder / kRecoveryFileName));
    EXPECT_EQ(Read(folder / "Recovered_202612151403.ini"), "taken");
    EXPECT_TRUE(IsSavedGame(ProfileFile::Parse(Read(aside)))) << "the load command takes it";
}

TEST_F(RecoveryFolder, TheWriterKeepsTheNewestStateAndRemovesOnRequest)
{
    const fs::path file = folder / kRecoveryFileName;
    {
        BackgroundWriter writer(file);
        for (int i = 0; i < 200; ++i)
            writer.Write("copy " + std::to_string(i));
        writer.Flush();
        EXPECT_EQ(Read(file), "copy 199");
        writer.Remove();
        writer.Flush();
        EXPECT_FALSE(fs::exists(file));
        writer.Remove();
        writer.Write("after a removal");
    } // the destructor finishes what was asked
    EXPECT_EQ(Read(file), "after a removal");
}

TEST_F(RecoveryFolder, TheWriterReportsAFolderThatIsGone)
{
    BackgroundWriter writer(folder / "gone" / kRecoveryFileName);
    writer.Write("x");
    writer.Flush();
    EXPECT_TRUE(writer.LastError());
}

} // namespace
