#include "storage/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(ProfileFile, FindsSectionsAndKeysWithoutRegardToCase)
{
    const ProfileFile f = ProfileFile::Parse("[MaxTime]\nValue=5400\n[taikyokusha]\nNAME0=山田\n");
    EXPECT_EQ(f.Value("maxtime", "VALUE"), "5400");
    EXPECT_EQ(f.Value("Taikyokusha", "Name0"), "山田");
    EXPECT_EQ(f.Value("Taikyokusha", "Name1"), std::nullopt);
    EXPECT_EQ(f.Value("Nothing", "Value"), std::nullopt);
}

TEST(ProfileFile, ReadsEveryKindOfLineEnd)
{
    for (const char* text : {"[a]\r\nk=1\r\nj=2\r\n", "[a]\nk=1\nj=2", "[a]\rk=1\rj=2\r", "[a]\r\nk=1\nj=2\r"}) {
        const ProfileFile f = ProfileFile::Parse(text);
        EXPECT_EQ(f.Value("a", "k"), "1") << text;
        EXPECT_EQ(f.Value("a", "j"), "2") << text;
    }
}

TEST(ProfileFile, TrimsBlanksAroundNamesAndValuesAndKeepsEqualsInValues)
{
    const ProfileFile f = ProfileFile::Parse("  [ Sec ]  \n\t key \t=  a=b c  \n");
    EXPECT_EQ(f.Value("sec", "key"), "a=b c");
}

TEST(ProfileFile, FirstOfRepeatedSectionsAndKeysWins)
{
    const ProfileFile f = ProfileFile::Parse("[a]\nk=1\nK=2\n[A]\nk=3\nz=4\n");
    EXPECT_EQ(f.Value("a", "k"), "1");
    // Only the first section is looked in, as the Windows routines do.
    EXPECT_EQ(f.Value("a", "z"), std::nullopt);
}

TEST(ProfileFile, CountsOnlyEntriesOfASection)
{
    const ProfileFile f = ProfileFile::Parse("[Teban]\n; comment\n\n[Other]\nValue=0\n[Two]\na=1\nb=\n");
    EXPECT_TRUE(f.HasSection("teban"));
    EXPECT_EQ(f.EntryCount("Teban"), 0u);
    EXPECT_EQ(f.EntryCount("Two"), 2u);
    EXPECT_EQ(f.EntryCount("Missing"), 0u);
}

TEST(ProfileFile, ReadsShiftJisWithCrLf)
{
    const ProfileFile f = ProfileFile::Parse("[Taikyokusha]\r\nName0=\x8E\x52\x93\x63\r\nName1=\x90\xEC\x8C\xFB\r\n");
    EXPECT_EQ(f.SourceEncoding(), TextEncoding::ShiftJis);
    EXPECT_EQ(f.Value("Taikyokusha", "Name0"), "山田");
    EXPECT_EQ(f.Value("Taikyokusha", "Name1"), "川口");
    EXPECT_EQ(f.Serialize(), "[Taikyokusha]\nName0=山田\nName1=川口\n");
}

TEST(ProfileFile, RewritingKeepsWhatItDoesNotTouch)
{
    ProfileFile f = ProfileFile::Parse("; written by hand\n[Unknown]\nx = 1\n\n[VoiceNo]\nValue=2\nExtra=yes\n\n[Last]\nfree text\n");
    f.SetValue("voiceno", "value", "3");
    f.SetValue("VoiceNo", "Added", "a");
    f.SetValue("New", "Value", "b");
    EXPECT_EQ(f.Serialize(),
              "; written by hand\n[Unknown]\nx=1\n\n[VoiceNo]\nValue=3\nExtra=yes\nAdded=a\n\n[Last]\nfree text\n"
              "[New]\nValue=b\n");
}

TEST(ProfileFile, ValuesStayOnTheirLine)
{
    ProfileFile f;
    f.SetValue("Taikyokusha", "Name0", "山田\r\n[Teban]\nValue=0");
    const ProfileFile back = ProfileFile::Parse(f.Serialize());
    EXPECT_FALSE(back.HasSection("Teban"));
    EXPECT_EQ(back.Value("Taikyokusha", "Name0"), "山田  [Teban] Value=0");
}

TEST(ProfileFile, EraseRemovesEverySectionOfThatName)
{
    ProfileFile f = ProfileFile::Parse("[IsAllPos]\nValue=1\n[MaxTime]\nValue=60\n[isallpos]\nx=2\n");
    EXPECT_TRUE(f.EraseSection("IsAllPos"));
    EXPECT_FALSE(f.EraseSection("IsAllPos"));
    EXPECT_EQ(f.Serialize(), "[MaxTime]\nValue=60\n");
    EXPECT_EQ(f.Value("MaxTime", "Value"), "60");
}

TEST(ProfileFile, SerializingIsStableAfterOneRound)
{
    for (const std::string text : {"junk\n[a\nk=v\n", "=x\n[]\n=\n[b]]\nk==\n", "\n\n\n", "[s]\n  spaced line  \n"}) {
        const std::string once = ProfileFile::Parse(text).Serialize();
        EXPECT_EQ(ProfileFile::Parse(once).Serialize(), once) << text;
    }
}

class ProfileFileOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("kurenai-profile-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(ProfileFileOnDisk, MissingOrUnsuitableFilesAreNotRead)
{
    EXPECT_FALSE(LoadProfileFile(dir_ / "none.ini"));
    EXPECT_FALSE(LoadProfileFile(dir_)); // a folder
    std::ofstream(dir_ / "huge.ini") << "[Teban]\nValue=0\n";
    std::filesystem::resize_file(dir_ / "huge.ini", kMaxProfileFileBytes + 1);
    EXPECT_FALSE(LoadProfileFile(dir_ / "huge.ini"));
}

TEST_F(ProfileFileOnDisk, SavesAndLoadsBack)
{
    ProfileFile f;
    f.SetValue("TaikyokuName", "Value", "竜王戦第7局");
    ASSERT_EQ(SaveProfileFile(f, dir_ / "a.ini"), "");
    const auto back = LoadProfileFile(dir_ / "a.ini");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Value("taikyokuname", "value"), "竜王戦第7局");
    EXPECT_EQ(back->SourceEncoding(), TextEncoding::Utf8);
}

} // namespace
