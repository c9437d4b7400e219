// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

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

TEST(ProfileFile, AWholeSectionIsReplacedAtTheEndAndReadInItsOrder)
{
    ProfileFile f = ProfileFile::Parse("[Log]\n0=old\n9=stale\n[Teban]\nValue=1\n[LOG]\n1=twice\n");
    f.ReplaceSection("log", {{"0", "a"}, {"1", "b\nc"}});
    // Every section of the name goes, the others stay where they were; a value keeps to
    // its line.
    EXPECT_EQ(f.Serialize(), "[Teban]\nValue=1\n[log]\n0=a\n1=b c\n");
    using Entries = std::vector<std::pair<std::string_view, std::string_view>>;
    EXPECT_EQ(f.Entries("LOG"), (Entries{{"0", "a"}, {"1", "b c"}}));
    EXPECT_EQ(f.Entries("Missing"), Entries{});
    // Comments and blank lines are no entries.
    const ProfileFile g = ProfileFile::Parse("[S]\n; note\n\nk=v\n");
    EXPECT_EQ(g.Entries("s"), (Entries{{"k", "v"}}));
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

// A UTF-8 file with a stray byte in one name, a Shift_JIS comment and a title cut off in
// its last character, as an editor or a crash may leave one.
const std::string kDamagedUtf8 = "[Taikyokusha]\nName0=山田\xFF\nName1=川口\n; \x83\x81\x83\x82\n"
                                 "[TaikyokuName]\nValue=名人\xE6\x88\n";

TEST(ProfileFile, LinesThatDidNotDecodeAreWrittenBackAsTheBytesTheyWere)
{
    ProfileFile f = ProfileFile::Parse(kDamagedUtf8);
    EXPECT_EQ(f.Value("Taikyokusha", "Name1"), "川口");
    EXPECT_EQ(f.Value("Taikyokusha", "Name0"), "山田\xEF\xBF\xBD");
    // Writing back what was read, even cut shorter, keeps the bytes.
    f.SetValue("Taikyokusha", "Name0", "山田\xEF\xBF\xBD");
    f.SetValue("TaikyokuName", "Value", "名人\xEF\xBF\xBD");
    f.SetValue("Taikyokusha", "Name1", "川口");
    EXPECT_EQ(f.Serialize(), "[Taikyokusha]\nName0=山田\xFF\nName1=川口\n; メモ\n[TaikyokuName]\nValue=名人\xE6\x88\n");
    EXPECT_EQ(ProfileFile::Parse(f.Serialize()).Serialize(), f.Serialize());

    // A new value replaces the damaged one.
    f.SetValue("Taikyokusha", "Name0", "羽生");
    EXPECT_EQ(f.Value("Taikyokusha", "Name0"), "羽生");
    EXPECT_EQ(f.Serialize(), "[Taikyokusha]\nName0=羽生\nName1=川口\n; メモ\n[TaikyokuName]\nValue=名人\xE6\x88\n");
}

// Found by fuzzing: kept bytes that look like a UTF-16 mark at the start of the file.
TEST(ProfileFile, KeptBytesNeverMakeTheFileReadAsUtf16)
{
    const std::string text = "\xEF\xBB\xBF\xFE\xFFime]\nValue=1\n";
    const std::string once = ProfileFile::Parse(text).Serialize();
    EXPECT_EQ(once, text);
    EXPECT_EQ(ProfileFile::Parse(once).Serialize(), once);
    EXPECT_EQ(ProfileFile::Parse(once).SourceEncoding(), TextEncoding::Utf8WithBom);
}

// A value whose UTF-8 reads better as Shift_JIS, with no other text in the file to tell
// (Ω is ﾎｩ, 乞@ is 荵曄), is written behind a byte-order mark and reads back as it was.
TEST(ProfileFile, TextThatWouldReadAsShiftJisIsWrittenWithAUtf8Mark)
{
    for (const std::string value : {"Ω", "乞@", "é"}) {
        ProfileFile f;
        f.SetValue("Taikyokusha", "Name0", value);
        const std::string once = f.Serialize();
        EXPECT_EQ(once, "\xEF\xBB\xBF[Taikyokusha]\nName0=" + value + "\n");
        const ProfileFile back = ProfileFile::Parse(once);
        EXPECT_EQ(back.Value("Taikyokusha", "Name0"), value);
        EXPECT_EQ(back.Serialize(), once);
    }
    // Text that reads as what it is goes without one.
    ProfileFile f;
    f.SetValue("Taikyokusha", "Name0", "山田");
    EXPECT_EQ(f.Serialize(), "[Taikyokusha]\nName0=山田\n");
}

TEST(ProfileFile, AUtf16FileWithBytesThatDoNotDecodeIsNotRewritable)
{
    using std::string_literals::operator""s;
    EXPECT_TRUE(ProfileFile::Parse("\xFF\xFE" "a\0=\0\x71\x5C"s).Rewritable());
    const ProfileFile odd = ProfileFile::Parse("\xFF\xFE" "a\0=\0b"s);
    EXPECT_FALSE(odd.Rewritable());
    EXPECT_TRUE(ProfileFile::Parse(kDamagedUtf8).Rewritable());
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

TEST_F(ProfileFileOnDisk, MissingOrUnsuitableFilesAreNotReadAndSayWhy)
{
    std::ofstream(dir_ / "huge.ini") << "[Teban]\nValue=0\n";
    std::filesystem::resize_file(dir_ / "huge.ini", kMaxProfileFileBytes + 1);
    std::ofstream(dir_ / "limit.ini") << "[Teban]\nValue=0\n";
    std::filesystem::resize_file(dir_ / "limit.ini", kMaxProfileFileBytes);
    std::filesystem::create_symlink("/dev/zero", dir_ / "zero.ini");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.ini").c_str(), 0600), 0);
    const struct {
        const char* name;
        FileProblem problem;
    } cases[] = {
        {"none.ini", FileProblem::Missing},
        {"", FileProblem::NotRegular}, // the folder itself
        {"huge.ini", FileProblem::TooLarge},
        {"zero.ini", FileProblem::NotRegular},
        {"pipe.ini", FileProblem::NotRegular}, // and no hang waiting for a writer
        {"limit.ini", FileProblem::None},
    };
    for (const auto& c : cases) {
        const ProfileLoad load = LoadProfileFile(dir_ / c.name);
        EXPECT_EQ(load.error.problem, c.problem) << c.name;
        EXPECT_EQ(load.file.has_value(), c.problem == FileProblem::None) << c.name;
        EXPECT_EQ(load.Missing(), c.problem == FileProblem::Missing) << c.name;
    }
    EXPECT_EQ(LoadProfileFile(dir_ / "limit.ini").file->Value("Teban", "Value"), "0");
}

TEST_F(ProfileFileOnDisk, SavesAndLoadsBack)
{
    ProfileFile f;
    f.SetValue("TaikyokuName", "Value", "竜王戦第7局");
    ASSERT_FALSE(SaveProfileFile(f, dir_ / "a.ini"));
    const ProfileLoad back = LoadProfileFile(dir_ / "a.ini");
    ASSERT_TRUE(back.file);
    EXPECT_EQ(back.file->Value("taikyokuname", "value"), "竜王戦第7局");
    EXPECT_EQ(back.file->SourceEncoding(), TextEncoding::Utf8);
}

TEST_F(ProfileFileOnDisk, AFileThatCannotBeRewrittenWholeIsLeftAsItWas)
{
    using std::string_literals::operator""s;
    const std::string utf16 = "\xFF\xFE[\0a\0]\0\n\0k\0=\0\x71"s; // cut in its last character
    std::ofstream(dir_ / "u16.ini", std::ios::binary) << utf16;
    ProfileLoad load = LoadProfileFile(dir_ / "u16.ini");
    ASSERT_TRUE(load.file);
    load.file->SetValue("a", "j", "1");
    EXPECT_EQ(SaveProfileFile(*load.file, dir_ / "u16.ini").problem, FileProblem::Undecodable);
    std::ifstream in(dir_ / "u16.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), utf16);
}

} // namespace
